// Switching between the visual styles the toolkit offers.
#include "SysStyle.h"

#include <algorithm>

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include "RtlStrings.h"
#include "SysGuiApp.Gui.h"
#include "FMessageBox.h"

namespace {
// Styles are applied by name through Qt's style factory, while StyleIdx remembers the place in the
// list for stepping. Only SelectNextStyle moves the index, so CurrentStyleName tells the style
// last stepped to, not one chosen by name.
int StyleIdx = 0;

bool ApplyStyle(const std::string& name) {
    QStyle* style = QStyleFactory::create(QStr(name));
    if (!style) {
        return false;
    }
    // The application takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(style);
    return true;
}
} // namespace

const std::vector<std::string>& TSysStyle::StyleList() {
    // Built on the first call and kept; sorting starts at the second name so that index 0 stays
    // the first registered style.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> names;
        for (const QString& k : QStyleFactory::keys()) {
            names.push_back(StdStr(k));
        }
        if (names.size() > 1) {
            std::sort(
                names.begin() + 1, names.end(),
                [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
        }
        return names;
    }();
    return list;
}

int TSysStyle::StyleIndex() {
    return StyleIdx;
}

std::string TSysStyle::CurrentStyleName() {
    const auto& list = StyleList();
    return StyleIdx >= 0 && StyleIdx < static_cast<int>(list.size()) ? list[StyleIdx]
                                                                     : std::string();
}

void TSysStyle::SelectStyle(const std::string& name) {
    StyleList();
    if (!ApplyStyle(name)) {
        ShowMessageBox(mbtError, TranslateFormat("Stil \"%s\" ist nicht verfügbar", {name}));
    }
}

void TSysStyle::SelectNextStyle() {
    const auto& list = StyleList();
    if (list.empty()) {
        return;
    }
    // The index moves on even if the style then fails, so the next call tries the one after it.
    StyleIdx = StyleIdx + 1 >= static_cast<int>(list.size()) ? 0 : StyleIdx + 1;
    SelectStyle(list[StyleIdx]);
}
