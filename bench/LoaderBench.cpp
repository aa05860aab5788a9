// Cost of the loaders every later format goes through, each beside the work underneath it on
// the same bytes: chunk files against memory streams, typed ini reads against the load, the XML
// readers against the parser's own pass, the dictionary against splitting its lines.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <pugixml.hpp>

#include "BenchRatio.h"
#include "FLanguageManager.h"
#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysObj.Chunk.h"
#include "SysXML.h"

namespace fs = std::filesystem;

namespace {

// A folder of its own for the run's files, removed at the end.
class TBenchFolder {
public:
    // The process id in the name keeps two runs at the same time in separate folders. The folder
    // exists as soon as the object does, so files can be written into it straight away.
    TBenchFolder() : FPath(fs::temp_directory_path() / ("qv-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(FPath);
    }
    // Removal reports through an error code, because an exception leaving a destructor would end
    // the program.
    ~TBenchFolder() {
        std::error_code ec;
        fs::remove_all(FPath, ec);
    }
    // Only joins the path; the caller creates the file.
    std::string operator/(const std::string& name) const { return (FPath / name).string(); }

private:
    fs::path FPath;
};

// Built on first use and removed at normal program exit, so the files stay available to every
// benchmark of the run.
const TBenchFolder& Folder() {
    static TBenchFolder folder;
    return folder;
}

// ---- chunk streams -------------------------------------------------------------------------

constexpr int ChunkRecords = 200000;

// A header chunk of records as the program's formats write them: a word, an integer, a text.
const std::string& ChunkFile() {
    // The file is written once, by the first caller; later calls only return its path.
    static const std::string name = [] {
        std::string file = Folder() / "records.chunk";
        TMemoryStream stream;
        TChunk chunk("Bnch");
        chunk.ConnectToStream(stream);
        chunk.SaveToStream();
        // The count goes ahead of the records, since ReadChunkRecords takes its loop bound from
        // it.
        chunk.SaveIntegerToStream(ChunkRecords);
        for (int i = 0; i < ChunkRecords; ++i) {
            // The cast keeps the low 16 bits, so numbers wrap from 65536 on: the last record,
            // 199999, is stored as 3391.
            chunk.SaveWordToStream(static_cast<std::uint16_t>(i));
            chunk.SaveIntegerToStream(i * 7);
            chunk.SaveStringToStream("Eintrag " + std::to_string(i));
        }
        chunk.DisconnectFromStream();
        stream.SaveToFile(file);
        return file;
    }();
    return name;
}

// Reads in exactly the order ChunkFile writes: header, count, then word, integer and text per
// record. The stream must stand at the header on entry. Changing one side means changing the
// other.
int64_t ReadChunkRecords(TStream& stream) {
    TChunk chunk("Bnch");
    chunk.ConnectToStream(stream);
    chunk.LoadFromStream(ckHeader);
    int n = chunk.LoadIntegerFromStream();
    // Needs 64 bits: the integers alone add up to 7 * 19,999,900,000 = 139,999,300,000. Summing
    // gives every value read a use.
    int64_t sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += chunk.LoadWordFromStream();
        sum += chunk.LoadIntegerFromStream();
        sum += static_cast<int64_t>(chunk.LoadStringFromStream().size());
    }
    chunk.DisconnectFromStream();
    return sum;
}

void BM_ChunkMemoryRead(benchmark::State& state) {
    // The file is read into memory before the loop, so the timing covers only the decoding of the
    // chunk.
    TMemoryStream stream(LoadFileBytes(ChunkFile()));
    for (auto _ : state) {
        // The previous pass left the position behind the last record; without the rewind the next
        // header load would start there.
        stream.SetPosition(0);
        benchmark::DoNotOptimize(ReadChunkRecords(stream));
    }
}
BENCHMARK(BM_ChunkMemoryRead)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_ChunkFileRead(benchmark::State& state) {
    for (auto _ : state) {
        // A new stream per pass puts opening and closing the file into the timing as well.
        TFileStream stream(ChunkFile(), fmOpenRead);
        benchmark::DoNotOptimize(ReadChunkRecords(stream));
    }
}
BENCHMARK(BM_ChunkFileRead)->Unit(benchmark::kMillisecond)->Repetitions(5);
// Upper limit: if the memory read takes 10 ms, the file read may take 12 ms.
QV_BENCH_RATIO(BM_ChunkFileRead, BM_ChunkMemoryRead, 1.2);

// ---- ini files -----------------------------------------------------------------------------

constexpr int IniValues = 40000;

// Shared by the writer of the file and the typed reads, so that the keys looked up are those
// stored.
std::string IniKey(int i) {
    return "Wert" + std::to_string(i);
}

const std::string& IniFile() {
    static const std::string name = [] {
        std::string file = Folder() / "values.ini";
        // Small sections before and after keep the large one from being first or last in the file.
        // A line of it for i = 5 reads Wert5=15 behind a tab.
        std::string text = "[Anfang]\r\n\tA=1\r\n[Daten]\r\n";
        for (int i = 0; i < IniValues; ++i) {
            text += "\t" + IniKey(i) + "=" + std::to_string(i * 3) + "\r\n";
        }
        text += "[Zuletzt]\r\n\tZ=2\r\n";
        SaveFileBytesAtomic(file, text);
        return file;
    }();
    return name;
}

void BM_IniLoad(benchmark::State& state) {
    for (auto _ : state) {
        TSysIniFile ini;
        ini.LoadFromFile(IniFile());
        benchmark::DoNotOptimize(ini.Empty());
    }
}
BENCHMARK(BM_IniLoad)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_IniLoadAndReadTyped(benchmark::State& state) {
    // The keys are built ahead of the loop so that composing strings does not count as reading.
    std::vector<std::string> keys;
    for (int i = 0; i < IniValues; ++i) {
        keys.push_back(IniKey(i));
    }
    for (auto _ : state) {
        TSysIniFile ini;
        ini.LoadFromFile(IniFile());
        // The values add up to 3 * 799,980,000 = 2,399,940,000, which is more than a 32-bit int
        // holds.
        int64_t sum = 0;
        for (const std::string& key : keys) {
            sum += ini.ReadInteger("Daten", key);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_IniLoadAndReadTyped)->Unit(benchmark::kMillisecond)->Repetitions(5);
// Both sides contain the load, so a limit of 2 lets the 40,000 reads together cost as much as one
// load.
QV_BENCH_RATIO(BM_IniLoadAndReadTyped, BM_IniLoad, 2.0);

// ---- XML -----------------------------------------------------------------------------------

constexpr int XmlItems = 20000;

// A document file as the program writes it: header, a list of objects with their items and a
// nested group each.
const std::string& XmlFile() {
    static const std::string name = [] {
        std::string file = Folder() / "objects.xml";
        TSysXMLDocFast doc(TSysXMLDocument::mWriteIndent);
        TMemoryStream stream;
        doc.Connect(stream, TSysXMLDocument::wmIndent);
        // Opened by hand, unlike the groups below that wrap a callback, so it needs the matching
        // CloseGroup before the document is disconnected.
        doc.CreateGroup("Root");
        doc.SetGroupItem("Application", [](TSysXMLDocument& d) {
            d.SetItem("Name", "Qv-Tessaro");
            d.SetItem("Revision", 4000);
        });
        doc.SetGroupItem("TBench", [](TSysXMLDocument& d) {
            d.SetGroupItem("List", [](TSysXMLDocument& l) {
                l.SetItem("count", XmlItems);
                for (int i = 0; i < XmlItems; ++i) {
                    l.SetGroupItem("Item", [i](TSysXMLDocument& g) {
                        g.SetItem("idx", i);
                        g.SetItem("Class", "TQvBenchPart");
                        g.SetItem("Name", "Teil " + std::to_string(i));
                        g.SetItem("Length", i * 0.25);
                        g.SetItem("Visible", true);
                        // Contains characters that XML must escape, so writing and parsing both go
                        // through the handling of entities.
                        g.SetItem("Comment", "a < b & \"c\"");
                        g.SetItem("Pos", TVector3D{i * 1.5, -2.0, 3.125});
                    });
                }
            });
        });
        doc.CloseGroup();
        doc.Disconnect();
        SaveFileBytesAtomic(file, stream.DataString());
        return file;
    }();
    return name;
}

void BM_PugiParseFile(benchmark::State& state) {
    for (auto _ : state) {
        pugi::xml_document doc;
        // Reads the file and builds the whole tree; the document is also freed within each pass,
        // as in the readers measured against it.
        benchmark::DoNotOptimize(doc.load_file(XmlFile().c_str(),
                                               pugi::parse_default | pugi::parse_wconv_attribute,
                                               pugi::encoding_auto));
    }
}
BENCHMARK(BM_PugiParseFile)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_XmlFastLoadFile(benchmark::State& state) {
    for (auto _ : state) {
        TSysXMLDocFast doc(TSysXMLDocument::mReadOnly);
        doc.LoadFromFile(XmlFile());
        benchmark::DoNotOptimize(doc.Level());
    }
}
BENCHMARK(BM_XmlFastLoadFile)->Unit(benchmark::kMillisecond)->Repetitions(5);
QV_BENCH_RATIO(BM_XmlFastLoadFile, BM_PugiParseFile, 2.0);

// The document manager's pass over the file: load, header check, the root's group skipped.
void BM_XmlManagerLoadFile(benchmark::State& state) {
    for (auto _ : state) {
        TSysXmlDocumentManager manager;
        // The callback does nothing, so reading the items is not part of this time. The name has
        // to match the group that XmlFile writes under the root.
        bool ok = manager.TryLoadXMLDocument("TBench", XmlFile(), [](TSysXMLDocument&) {});
        if (!ok) {
            state.SkipWithError(manager.ErrorText().c_str());
            // SkipWithError does not leave the loop by itself.
            break;
        }
    }
}
BENCHMARK(BM_XmlManagerLoadFile)->Unit(benchmark::kMillisecond)->Repetitions(5);
QV_BENCH_RATIO(BM_XmlManagerLoadFile, BM_PugiParseFile, 2.0);

// ---- dictionary ----------------------------------------------------------------------------

constexpr int DictEntries = 20000;

const std::string& DictFile() {
    static const std::string name = [] {
        std::string file = Folder() / "Qv-Tessaro.csv";
        std::string text = "\"State\";\"Native\";\"Deutsch\";\"English\";\"User\"\r\n";
        for (int i = 0; i < DictEntries; ++i) {
            std::string n = std::to_string(i);
            // Five fields as in the header line, the last one left empty after the closing
            // semicolon.
            text += "1;\"Meldung Nummer " + n + " öffnen\";\"Meldung Nummer " + n +
                    " öffnen\";\"Message number " + n + " open\";\r\n";
        }
        // Stored as Windows-1252, where the umlaut is a single byte, so a reader has to decode the
        // text before using it.
        SaveFileBytesAtomic(file, Utf8ToWin1252(text));
        return file;
    }();
    return name;
}

// The baseline: the file read, decoded and every line cut into its fields.
void BM_DictSplitLines(benchmark::State& state) {
    for (auto _ : state) {
        std::string text = DecodeText(LoadFileBytes(DictFile()));
        std::vector<std::string> fields;
        size_t count = 0;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find_first_of("\r\n", pos);
            if (end == std::string::npos) {
                end = text.size();
            }
            // A view into the decoded text, valid because that text stays unchanged during the
            // loop.
            std::string_view line(text.data() + pos, end - pos);
            fields.clear();
            std::string field;
            bool quoted = false;
            for (char c : line) {
                if (c == '"') {
                    // Quotes switch the state and are dropped; a semicolon between them belongs to
                    // the field. For example, 1;"a;b"; gives the three fields 1, a;b and an empty
                    // one.
                    quoted = !quoted;
                } else if (c == ';' && !quoted) {
                    fields.push_back(std::move(field));
                    // A moved-from string has unspecified content, so it is emptied before the
                    // next field.
                    field.clear();
                } else {
                    field += c;
                }
            }
            // The last field has no semicolon behind it and is added here, even when empty.
            fields.push_back(std::move(field));
            count += fields.size();
            pos = end + 1;
            // Takes CR LF as one line end; otherwise each pair would yield an extra empty line
            // with one field. The range test comes first because pos may already lie past the end
            // of the text.
            if (pos < text.size() && text[pos - 1] == '\r' && text[pos] == '\n') {
                ++pos;
            }
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_DictSplitLines)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_DictLoad(benchmark::State& state) {
    for (auto _ : state) {
        // A new dictionary per pass, so each one loads the full file into an empty object.
        TLanguageDictionary dict;
        dict.Initialize(DictFile(), false);
        benchmark::DoNotOptimize(dict.List().size());
    }
}
BENCHMARK(BM_DictLoad)->Unit(benchmark::kMillisecond)->Repetitions(5);
QV_BENCH_RATIO(BM_DictLoad, BM_DictSplitLines, 3.0);

} // namespace
