// Fuzz harness of the dictionary file: load, translate every key in every language, check the
// translations as formats, and print the entries as the save would.
#include <cstdio>

#include "FLanguageManager.h"
#include "FuzzSupport.h"
#include "SysWin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartup();
    const std::string path = FuzzWriteScratch("dictionary.csv", FuzzBytes(data, size));
    FuzzRun([&] {
        TLanguageDictionary dict;
        dict.Initialize(path, false);
        for (int l = 0; l < dict.LanguageCount() && l < 8; ++l) {
            dict.GetLanguageNames(l);
        }
        // By index: a translation may add entries to the list.
        for (size_t i = 0; i < dict.List().size() && i < 64; ++i) {
            const std::string native = dict.List()[i]->Native();
            // An entry's line reads back as the same entry.
            const std::string line = dict.List()[i]->Text();
            TLMDictionaryEntry copy(&dict, 0);
            copy.SetText(line);
            if (copy.Text() != line) {
                std::fprintf(stderr, "line %s\nreads back as %s\n", line.c_str(),
                             copy.Text().c_str());
                std::abort();
            }
            for (TLanguage l : {lmNative, lmEnglish}) {
                dict.List()[i]->EditItems(l);
                dict.List()[i]->ViewItems(l);
            }
            for (TLanguage l : {lmEnglish, lmNative}) {
                dict.SetLanguage(l);
                const std::string t = dict.Translate(native);
                try {
                    SafeFormat(t, {"a", 1, 2.5});
                } catch (const Exception&) { // a translation that is no valid format
                }
            }
        }
    });
    return 0;
}
