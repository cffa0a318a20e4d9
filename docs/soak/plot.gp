# gnuplot -e "csv='docs/soak/soak.csv'; out='docs/soak/soak.png'" docs/soak/plot.gp
set datafile separator ','
set terminal pngcairo size 900,500
set output out
set xlabel 'game minute'
set ylabel 'resident memory (KiB)'
set y2label 'scene objects'
set y2tics
set ytics nomirror
set key bottom right
plot csv using 1:2 skip 1 with lines title 'resident memory', \
     csv using 1:3 skip 1 axes x1y2 with lines title 'objects', \
     csv using 1:4 skip 1 axes x1y2 with lines title 'active objects'
