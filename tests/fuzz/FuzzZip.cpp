// Fuzz harness of the zip archives: the reader (listing, entries to streams, dates, safe
// extraction) and the archive seen as a folder.
#include <filesystem>
#include <memory>

#include "FuzzSupport.h"
#include "RtlClasses.h"
#include "SysZipDir.h"
#include "SysZipReader.h"

// Both passes read the one scratch file written from the input: the first through TSysZipReader,
// the second through TSysZipDir. A return inside a lambda ends only its own pass, so a file the
// reader refuses is still tried as a folder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartup();
    const std::string path = FuzzWriteScratch("input.zip", FuzzBytes(data, size));
    const std::string out = FuzzScratchFolder() + "/out";
    FuzzRun([&] {
        TSysZipReader reader;
        if (!reader.Open(path)) {
            return;
        }
        std::unique_ptr<TStringList> names(reader.CreateFileAndDirList());
        int n = 0;
        for (TZipItem item : reader.GetEnumerator()) {
            // Entries 1 to 64 are extracted and the 65th ends the loop, which bounds the work for
            // an input that lists very many.
            if (++n > 64) {
                break;
            }
            TMemoryStream entry;
            reader.ExtractToStream(item.FileName, entry);
            TDateTime date = 0;
            reader.ExtractDateTime(item.FileName, date);
        }
        std::string safe;
        for (int i = 0; i < names->Count(); ++i) {
            TrySafeZipEntryName((*names)[i], safe);
        }
        try {
            reader.ExtractAllFiles(out);
        } catch (const eSysZipReader&) { // an entry that would leave the folder
        }
    });
    // Extraction may have left files in out, so they are removed before the next input. The
    // error_code overload reports a missing folder through ec instead of throwing, which matters
    // outside FuzzRun.
    std::error_code ec;
    std::filesystem::remove_all(out, ec);
    FuzzRun([&] {
        TSysZipDir dir(TSysZipDir::mReadOnly);
        if (!dir.TryOpen(path)) {
            return;
        }
        std::unique_ptr<TStringList> names(dir.CreateFileAndDirList());
        for (int i = 0; i < names->Count() && i < 64; ++i) {
            dir.Exists((*names)[i]);
            TMemoryStream entry;
            dir.TryExtractToStream((*names)[i], entry);
        }
        dir.Close();
    });
    return 0;
}
