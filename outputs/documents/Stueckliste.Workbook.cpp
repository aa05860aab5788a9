// The bill of materials saved under the name the user chose: the file type decides whether a
// workbook or CSV is written.
#include <clocale>
#include <filesystem>
#include <locale.h>

#include <xlsxwriter.h>

#include "RtlStrings.h"
#include "SysKernel.h"
#include "Stueckliste.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

namespace {
// The columns of the short form, in the CSV's order.
constexpr int ShortCols[] = {0, 1, 3, 5, 2};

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
        worksheet_write_string(ws, 0, 0, SafeFormat("#Programmversion:  %s", {Version}).c_str(),
                               nullptr);
        for (std::size_t r = 0; r < Rows.size(); ++r) {
            const auto row = static_cast<lxw_row_t>(r + 1);
            const int n = Shift ? static_cast<int>(Rows[r].size()) : 5;
            for (int c = 0; c < n; ++c) {
                const std::string cell = Trim(Rows[r][Shift ? c : ShortCols[c]]);
                if (!cell.empty()) {
                    worksheet_write_string(ws, row, static_cast<lxw_col_t>(c), cell.c_str(),
                                           nullptr);
                }
            }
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
