// The bill of materials saved under the name the user chose: the file type decides whether a
// workbook or CSV is written.
#include <algorithm>
#include <charconv>
#include <clocale>
#include <filesystem>
#include <locale.h>
#include <vector>

#include <xlsxwriter.h>

#include "RtlStrings.h"
#include "SysKernel.h"
#include "Stueckliste.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

namespace {
// The grid's columns as it shows them; Shift adds the hidden ones.
constexpr int ShownCols = 7;

// Position, quantity, raster and weight are numbers for the reader; article numbers and sizes
// stay texts.
bool NumberColumn(std::size_t Col) {
    return Col == 0 || Col == 1 || Col == 4 || Col == 6;
}

bool TryNumber(const std::string& Text, double& Value) {
    const char* end = Text.data() + Text.size();
    const auto [p, ec] = std::from_chars(Text.data(), end, Value);
    return ec == std::errc() && p == end && !Text.empty();
}

// The workbook writer prints its numbers (page margins, widths) through the C library, which
// under a comma-decimal locale writes "0,7" where the format wants "0.7" and readers refuse the
// file: this thread writes in the C locale while the scope lasts.
class TCNumericScope {
public:
    TCNumericScope() : FC(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr))) {
        FOld = FC ? uselocale(FC) : static_cast<locale_t>(nullptr);
    }
    ~TCNumericScope() {
        if (FC) {
            uselocale(FOld);
            freelocale(FC);
        }
    }
    TCNumericScope(const TCNumericScope&) = delete;
    TCNumericScope& operator=(const TCNumericScope&) = delete;

private:
    locale_t FC;
    locale_t FOld = static_cast<locale_t>(nullptr);
};
} // namespace

std::string TStklForm::SaveAs(const std::string& FileName, bool Ctrl, bool Shift,
                              const std::string& Version) {
    const bool workbook = SameText(ExtractFileExt(FileName), ".xlsx") && !Ctrl;
    // SaveCsv writes under ".csv": the question is about the file it replaces.
    const std::string target = workbook ? FileName : ChangeFileExt(FileName, ".csv");
    if (!ConfirmOverwrite(target)) {
        return "";
    }
    bool ok = false;
    if (!workbook) {
        ok = SaveCsv(target, Shift, Version);
    } else if (InternalMode && std::filesystem::exists(WorkbookTemplate)) {
        ok = SaveWorkbook(target);
    } else {
        ok = SaveGridWorkbook(target, Shift, Version);
    }
    return ok ? target : std::string();
}

bool TStklForm::SaveGridWorkbook(const std::string& FileName, bool Shift,
                                 const std::string& Version) const {
    const std::string tmp = FileName + ".tmp";
    const TCNumericScope cNumbers;
    lxw_workbook* wb = workbook_new(tmp.c_str());
    lxw_worksheet* ws = wb ? workbook_add_worksheet(wb, "Stückliste") : nullptr;
    if (ws) {
        lxw_format* title = workbook_add_format(wb);
        format_set_bold(title);
        worksheet_write_string(ws, 0, 0, SafeFormat("#Programmversion:  %s", {Version}).c_str(),
                               nullptr);
        std::vector<std::size_t> widths;
        for (std::size_t r = 0; r < Rows.size(); ++r) {
            const auto row = static_cast<lxw_row_t>(r + 1);
            const std::size_t n =
                Shift ? Rows[r].size() : std::min<std::size_t>(ShownCols, Rows[r].size());
            widths.resize(std::max(widths.size(), n), 0);
            for (std::size_t c = 0; c < n; ++c) {
                const std::string cell = Trim(Rows[r][c]);
                const auto col = static_cast<lxw_col_t>(c);
                double value = 0;
                if (cell.empty()) {
                    continue;
                }
                if (r > 0 && NumberColumn(c) && TryNumber(cell, value)) {
                    worksheet_write_number(ws, row, col, value, nullptr);
                } else {
                    worksheet_write_string(ws, row, col, cell.c_str(), r == 0 ? title : nullptr);
                }
                widths[c] = std::max(widths[c], cell.size());
            }
        }
        for (std::size_t c = 0; c < widths.size(); ++c) {
            worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 static_cast<double>(std::max<std::size_t>(widths[c], 4) + 1),
                                 nullptr);
        }
    }
    const lxw_error err = wb ? workbook_close(wb) : LXW_ERROR_MEMORY_MALLOC_FAILED;
    std::error_code ec;
    if (!ws || err != LXW_NO_ERROR) {
        std::filesystem::remove(tmp, ec);
        ShowErrorFmt("Excel-Datei %s nicht geschrieben: %s",
                     {FileName, std::string(lxw_strerror(err))});
        return false;
    }
    std::filesystem::rename(tmp, FileName, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        ShowErrorFmt("Excel-Datei %s nicht geschrieben: %s", {FileName, ec.message()});
        return false;
    }
    return true;
}
