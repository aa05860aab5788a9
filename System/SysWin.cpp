// Value-type helpers, number texts, the lenient number parser and the text helpers.
#include "SysWin.h"

std::string SafeFormat(std::string_view Fmt, TVarRecs Args) {
    try {
        return Format(Fmt, Args);
    } catch (const Exception& e) {
        throw Exception(
            Format("Format (%s, [(%d Parameter)]) liefert Fehler %s=%s\r%s",
                   {Fmt, Args.size(), e.ClassName(), e.Message(), VarRecsToLines(Args)}));
    }
}
