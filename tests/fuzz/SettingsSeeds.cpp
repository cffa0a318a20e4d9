// Writes the seed inputs of fuzz_settings into a folder: databases as the store leaves them
// (closed, or open with its WAL), and a few that are not quite ours.
//   fuzz_settings_seeds tests/fuzz/corpus/settings
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/backends/sqlite/SqliteSettings.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The fuzzer's input layout: flags, three bytes of database length, database, companion.
void emit(const fs::path& out, const std::string& name, const std::string& db,
          const std::string& companion, bool rollbackJournal = false) {
    std::string bytes;
    bytes += static_cast<char>(rollbackJournal ? 1 : 0);
    // Low byte first, as the fuzzer reads it: a database of 12288 bytes (0x3000) gives 00 30 00.
    // Three bytes reach just under 16 MB; the length must stay below that for the companion to
    // begin in the right place.
    for (int i = 0; i < 3; ++i) bytes += static_cast<char>((db.size() >> (8 * i)) & 0xff);
    bytes += db;
    bytes += companion;
    std::ofstream(out / name, std::ios::binary) << bytes;
}

// The values differ from round to round, so each save has changes to commit. Round 2, the last,
// leaves 1002 cash, 38 bullets, a distance of 814.25 and "panther".
void fill(ir::Settings& s, int round) {
    s.setInt("totalcash", 1000 + round);
    s.setInt("bullets", 40 - round);
    s.setFloat("bestdistance", 812.25f + static_cast<float>(round));
    s.setString("selectedtank", round % 2 ? "tiger" : "panther");
}

// Statements run in order up to the first that fails. The error is printed and the caller goes on,
// so a seed is still written from whatever the database then holds.
void sql(const fs::path& db, const char* statements) {
    sqlite3* raw = nullptr;
    sqlite3_open(db.c_str(), &raw);
    char* error = nullptr;
    if (sqlite3_exec(raw, statements, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        sqlite3_free(error);
    }
    sqlite3_close(raw);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_settings_seeds FOLDER\n");
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out);
    std::string pattern = (fs::temp_directory_path() / "ironroad-seeds-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    const fs::path work = pattern;
    const fs::path db = work / "settings.db";

    emit(out, "empty", "", "");
    {
        auto store = ir::SqliteSettings::open(db.string());
        for (int round = 0; round < 3; ++round) {
            fill(*store, round);
            store->save();
        }
        // Open: the last changes are in the WAL only.
        emit(out, "open-with-wal", slurp(db), slurp(work / "settings.db-wal"));
    }
    // Read after the block has ended and the store is gone, so this seed needs no companion.
    emit(out, "closed", slurp(db), "");

    // Text under an int, a blob under a float, a number past 32 bits and an unknown type name.
    sql(db,
        "INSERT OR REPLACE INTO settings VALUES('bullets', 'int', 'many');"
        "INSERT OR REPLACE INTO settings VALUES('volume', 'float', x'00');"
        "INSERT OR REPLACE INTO settings VALUES('hugecash', 'int', 99999999999);"
        "INSERT OR REPLACE INTO settings VALUES('odd', 'colour', 1);");
    emit(out, "unreadable-rows", slurp(db), "");

    // The settings table made next would clash with the one the store left behind, so the database
    // starts from nothing.
    fs::remove_all(work);
    fs::create_directories(work);
    sql(db,
        "PRAGMA journal_mode=PERSIST; CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, "
        "type TEXT NOT NULL, value); INSERT INTO settings VALUES('totalcash', 'int', 5);");
    // PERSIST makes SQLite keep the journal file after the commit, where the default would delete
    // it. The flag makes the fuzzer put it back as "-journal".
    emit(out, "with-journal", slurp(db), slurp(work / "settings.db-journal"), true);

    fs::remove_all(work);
    fs::create_directories(work);
    sql(db, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
    emit(out, "foreign", slurp(db), "");

    fs::remove_all(work);
    fs::create_directories(work);
    sql(db, "CREATE TABLE settings(key, value);");
    emit(out, "wrong-columns", slurp(db), "");

    fs::remove_all(work);
    return 0;
}
