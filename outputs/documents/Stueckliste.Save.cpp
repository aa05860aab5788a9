// The bill of materials' files: the CSV file of the grid and the structure list.
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "DbUtils.h"
#include "RtlStrings.h"
#include "Stueckliste.h"
#include "SysWin.Messages.h"
#include "SysUiHook.h"
#include "SysWinDirs.h"

namespace {

// A field that would shift its row's columns is quoted; every other field stays as it is.
std::string CsvField(const std::string& S) {
    if (S.find_first_of(";\"") == std::string::npos) {
        return S;
    }
    std::string r = "\"";
    for (char c : S) {
        r += c;
        if (c == '"') {
            r += '"';
        }
    }
    return r + "\"";
}

// Writes the bytes beside the target first, so that an old file is replaced only by a whole one.
void WriteFileAtomically(const std::string& FileName, const std::string& Bytes) {
    const std::string tmp = FileName + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
        out.flush();
        if (!out) {
            std::remove(tmp.c_str());
            throw std::runtime_error("cannot write " + FileName);
        }
    }
    std::filesystem::rename(tmp, FileName);
}

std::string ElementTypeName(const std::string& ArtNr, const std::string& Typ,
                            const std::string& Cls) {
    const std::string name = ArticleName(ArtNr.substr(0, ArtNr.find('-')));
    if (!name.empty()) {
        return name;
    }
    static const std::pair<const char*, const char*> names[] = {
        {"FP", "Fußplatte"},
        {"PS", "Passstueck"},
        {"OccCylinderRect", "Block"},
        {"Unit", "Spanneinheit"},
        {"Q", "Quader"},
        {"QL", "Quader Light"},
        {"ML", "Torbal-Profil"},
        {"AD", "???"},
        {"MR", "Merovin"},
        {"GP", "Grundplatte"},
        {"RP", "Rastergrundplatte"},
        {"SWGP", "Strukturplatte"},
        {"MDyn", "MDyn"},
        {"LB", "xxx"},
        {"DB", "Deltablock"},
        {"ABS", "xxx"},
        {"GAP", "Luftlager"},
        {"ROL", "Rolle"},
        {"PB", "???"},
        {"ZY", "Zylinder"},
        {"HKB", "xxx"},
        {"HKT", "xxx"},
        {"HKR", "xxx"},
        {"RB", "Rundkoerper"},
        {"KU", "Kugel"},
        {"QK", "Schnellwechsel-Kupplung"},
        {"TQvKniehebel2", "Schubstangen-Spanner"},
    };
    for (const auto& [t, n] : names) {
        if (Typ == t) {
            return TranslateText(n);
        }
    }
    return Cls.empty() ? TranslateText("Unbekannt") : Cls;
}

} // namespace

std::string TStklForm::CsvText(bool Shift, const std::string& Version) const {
    std::string text = SafeFormat("#Programmversion:  %s", {Version}) + "\r\n";
    static const int shortCols[] = {0, 1, 3, 5, 2};
    for (const TStklRow& r : Rows) {
        if (Shift) {
            for (const std::string& c : r) {
                text += CsvField(c) + ";";
            }
        } else {
            for (int c : shortCols) {
                text += CsvField(r[c]) + ";";
            }
        }
        text += "\r\n";
    }
    return text;
}

bool TStklForm::SaveCsv(const std::string& FileName, bool Shift, const std::string& Version) {
    std::string name = FileName;
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        name = name.substr(0, dot);
    }
    name += ".csv";
    WriteFileAtomically(name, Utf8ToWin1252(CsvText(Shift, Version)));
    return true;
}

bool TStklForm::ConfirmOverwrite(const std::string& FileName) {
    if (!std::filesystem::exists(FileName)) {
        return true;
    }
    const std::string base = FileName.substr(FileName.rfind('/') + 1);
    return AskYesNoFmt("\"%s\" ist bereits vorhanden, überschreiben?", {base}) == IDYES;
}

std::vector<std::string> TStklForm::StklStruktur(TVBMode Mode,
                                                 const std::vector<std::string>* Lookup, bool Keep,
                                                 bool Black) {
    (void)Mode;
    const std::string file =
        ElementListFile.empty() ? JoinPath(AppTempDir(), "Qv.txt") : ElementListFile;
    if (!std::filesystem::exists(file)) {
        return {};
    }
    TSysIniFile ini(file, TSysIniFile::iReadOnly);
    std::vector<std::string> lines;
    const int n = ini.ReadIntegerDef("Qv", "N", 0);
    for (int i = 1; i <= n; ++i) {
        const std::string s = SafeFormat("Qv-%0.4d", {i});
        const std::string group = ini.ReadString(s, "Group");
        std::string art = ini.ReadString(s, "ArtNr");
        if (art.empty()) {
            art = "Sonder";
        }
        const std::string typ = ini.ReadString(s, "Typ");
        const std::string cls = ini.ReadString(s, "Class");
        std::string name;
        std::string dims;
        bool found = false;
        if (Lookup && !StartsText("Sonder", art)) {
            std::string key = art;
            if (Black && art != ArticleTable.BlackNoSuffix) {
                key += !key.empty() && key.back() == 'E' ? "1" : "-1";
            }
            for (const std::string& l : *Lookup) {
                const size_t p1 = l.find('|');
                if (l.substr(0, p1) == key) {
                    const size_t p2 = l.find('|', p1 + 1);
                    name = l.substr(p1 + 1, p2 == std::string::npos ? p2 : p2 - p1 - 1);
                    dims = p2 == std::string::npos ? std::string() : l.substr(p2 + 1);
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            name = ini.ReadString(s, "Name");
            if (typ != "PS" && typ != "Glocke" && typ != "Schwertstift" && typ != "Kreuz") {
                if (StartsText("FP-", name) && ContainsText(cls, "FootplateConnector")) {
                    name = TranslateText("Abstecker für Fußplatte");
                } else if (StartsText("FP-", name) && ContainsText(cls, "Footplate")) {
                    name = TranslateText("Fußplatte");
                }
                if (StartsText("Ada-", name) || (StartsText("QF", name) && typ == "QL") ||
                    name.empty()) {
                    name = ElementTypeName(art, typ, cls);
                }
                if (Black) {
                    art += "-1";
                }
            } else {
                name = typ == "PS" ? std::string("Passstück") : typ;
            }
            std::string l = ini.ReadString(s, "Laenge");
            std::string b = ini.ReadString(s, "Breite");
            if (l.empty()) {
                l = ini.ReadString(s, "Durchm");
                if (l.empty()) {
                    l = ini.ReadString(s, "DA1");
                }
                b = l;
            }
            dims = SafeFormat("%sx%s", {l, b});
            const std::string h = ini.ReadString(s, "Hoehe");
            if (!h.empty()) {
                dims += "x" + h;
            }
        }
        if (typ == "KU" && art == "Sonder") {
            dims = SafeFormat("K=%s DA=%s DB=%s L=%s",
                              {ini.ReadString(s, "ParamK"), ini.ReadString(s, "ParamDA"),
                               ini.ReadString(s, "ParamDB"), ini.ReadString(s, "ParamL")});
        }
        if (typ == "DIV" || typ == "AN" || typ == "C" || typ == "MKin" || typ == "Punkt" ||
            typ == "MRef") {
            continue;
        }
        lines.push_back(SafeFormat("%s;%s;%s;%s", {group, art, name, dims}));
    }
    std::string text;
    for (const std::string& l : lines) {
        text += l + "\r\n";
    }
    WriteFileAtomically(JoinPath(std::filesystem::path(file).parent_path().string(), "GrpList.txt"),
                        Utf8ToWin1252(text));
    std::vector<std::string> result;
    if (lines.size() > 2) {
        std::vector<std::string> groups;
        for (const std::string& l : lines) {
            const std::string g = l.substr(0, l.find(';'));
            if (std::find(groups.begin(), groups.end(), g) == groups.end()) {
                groups.push_back(g);
            }
        }
        for (const std::string& g : groups) {
            for (const std::string& l : lines) {
                if (l.substr(0, l.find(';')) == g) {
                    result.push_back(l);
                }
            }
        }
    }
    return Keep ? result : std::vector<std::string>{};
}
