// Any bytes as the stored-settings database, with a journal beside it. Opening must give a
// working store: the values the file holds, or a fresh store after the file was moved aside.
// Values set and saved there, and a counter added to, must come back when it is opened again.
//
// Input: one byte of flags (bit 0: the companion is a rollback journal, else a WAL), three bytes
// of the database's length (little-endian), the database, then the companion (none when empty).
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/backends/sqlite/SqliteSettings.h"
#include "platform/runtime/Log.h"

namespace fs = std::filesystem;

namespace {

std::string folder;
std::string dbPath;

void removeFolder() {
    std::error_code ec;
    fs::remove_all(folder, ec);
}

void write(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

[[noreturn]] void broken(const char* what, const ir::LogCapture& log) {
    std::fprintf(stderr, "%s\n", what);
    for (const ir::LogLine& line : log.lines())
        std::fprintf(stderr, "  log: %s\n", line.text.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Commits wait for the disk (synchronous=FULL); memory-backed files keep the fuzzer fast.
    const fs::path base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
    std::string pattern = (base / "ironroad-fuzz-settings-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    folder = pattern;
    dbPath = folder + "/settings.db";
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);

    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bool rollbackJournal = false;
    std::size_t dbSize = bytes.size();
    if (bytes.size() >= 4) {
        rollbackJournal = (data[0] & 1) != 0;
        dbSize = data[1] | (std::size_t{data[2]} << 8) | (std::size_t{data[3]} << 16);
        bytes.remove_prefix(4);
        if (dbSize > bytes.size()) dbSize = bytes.size();
    }
    write(dbPath, bytes.substr(0, dbSize));
    if (dbSize < bytes.size())
        write(dbPath + (rollbackJournal ? "-journal" : "-wal"), bytes.substr(dbSize));

    ir::LogCapture log;
    std::int32_t totalfights = 0;
    {
        std::unique_ptr<ir::SqliteSettings> store = ir::SqliteSettings::open(dbPath);
        if (!store) broken("no store for a damaged file", log);
        (void)store->getInt("totalcash");
        (void)store->getFloat("bestdistance");
        (void)store->getString("selectedtank");
        (void)store->hasKey("bullets");
        // A counter adds to what the file holds (0 for a row it cannot read).
        totalfights = ir::CachedSettings::saturated(std::int64_t{store->getInt("totalfights")} + 3);
        store->addInt("totalfights", 3);
        store->setInt("totalcash", 1234);
        store->setFloat("bestdistance", 56.5f);
        store->setString("selectedtank", "tiger");
        store->deleteKey("bullets");
        if (!store->save()) broken("a store that cannot save", log);
    }
    log.clear();
    std::unique_ptr<ir::SqliteSettings> again = ir::SqliteSettings::open(dbPath);
    if (!again) broken("no store when opened again", log);
    // Rows it cannot read stay (a later version of the game may know them) and are named
    // again; anything more means the saved file was not whole.
    for (const ir::LogLine& line : log.lines())
        if (line.text.rfind("Settings: skipped ", 0) != 0)
            broken("opening a saved store again logged", log);
    if (again->getInt("totalcash") != 1234 || again->getFloat("bestdistance") != 56.5f ||
        again->getString("selectedtank") != "tiger" || again->hasKey("bullets") ||
        again->getInt("totalfights") != totalfights)
        broken("saved values did not come back", log);
    return 0;
}
