// Background colours of control roles and small control decorations.
#include "SysVCLColors.h"

#include <QEvent>
#include <QPainter>

#include "SysGuiApp.Gui.h"
#include "SysHelper.Gui.h"
#include "SysKernel.h"
#include "SysWinDirs.h"

namespace {
constexpr int ImageMargin = 3; // the designer's default margins

// Built on the first call, so no other static object can meet it unconstructed. Empty until
// Initialize has loaded something.
std::vector<QImage>& MenuImageList() {
    static std::vector<QImage> images;
    return images;
}
QFont& KeptFont() {
    static QFont font;
    return font;
}

// Focuses an edit when its label is clicked.
class TLabelClick : public QObject {
public:
    // The label is the parent, so this filter is deleted together with it.
    TLabelClick(QLabel* label, QLineEdit* edit) : QObject(label), FEdit(edit) {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && FEdit) {
            FEdit->setFocus();
        }
        // The click is only watched: the label still gets the event.
        return false;
    }

private:
    QLineEdit* FEdit;
};
} // namespace

TColor PanelColor(const QWidget* panel) {
    return FromQColor(panel->palette().color(QPalette::Window));
}

// Writes the palette role that PanelColor reads back. The auto fill is needed because a child
// widget otherwise lets its parent's background show through.
void SetPanelColor(QWidget* panel, TColor color) {
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, ToQColor(color));
    panel->setPalette(pal);
    panel->setAutoFillBackground(true);
}

TColor TColorHelper::KF(TColor c, bool) {
    return c;
}

void TColorHelper::ShowFormKF(QWidget*) {}

// The image covers the panel and would take its clicks, so it gets the panel's two click handlers.
// With a margin of 3 a 100 x 40 panel gets an image of 94 x 34.
TImage* TColorHelper::CreateImageOnPanel(QFrame* panel) {
    auto* image = new TImage(panel);
    image->setFont(panel->font());
    image->setGeometry(
        panel->rect().adjusted(ImageMargin, ImageMargin, -ImageMargin, -ImageMargin));
    image->setProperty("qvMargin", ImageMargin);
    auto& pe = EventsOf(panel);
    auto& ie = EventsOf(image);
    ie.OnClick = pe.OnClick.Handler();
    ie.OnDblClick = pe.OnDblClick.Handler();
    image->show();
    return image;
}

// The image's parent must be a QFrame, as CreateImageOnPanel makes it. The margin shrinks to 1
// here, and qvMargin is kept in step with the geometry.
void TColorHelper::RefreshImageOnPanel(TImage* image) {
    auto* panel = qobject_cast<QFrame*>(image->parentWidget());
    QV_ASSERT(panel != nullptr);
    image->setGeometry(panel->rect().adjusted(1, 1, -1, -1));
    image->setProperty("qvMargin", 1);
    // At least 1 x 1, since a painter can't work on a null image.
    QImage pic(std::max(1, image->width()), std::max(1, image->height()), QImage::Format_RGB888);
    pic.fill(ToQColor(PanelColor(panel)));
    {
        QPainter p(&pic);
        p.setFont(panel->font());
        p.fillRect(QRect(1, 1, panel->width() - 2, panel->height() - 2),
                   ToQColor(PanelColor(panel)));
        const QFontMetrics fm(p.font());
        p.drawText(QPoint(10, panel->height() / 2 - 10 + fm.ascent()), panel->windowTitle());
    }
    image->SetPicture(pic);
}

QLabel* TColorHelper::CreateLabelOnEdit(QLineEdit* edit, const QFont& font, TColor bCol,
                                        TColor fCol) {
    // The text is taken once; later changes of the edit don't reach the label.
    auto* label = new QLabel(edit->text(), edit);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, ToQColor(bCol));
    pal.setColor(QPalette::WindowText, ToQColor(fCol));
    label->setPalette(pal);
    label->setAutoFillBackground(true);
    label->setFont(font);
    label->setGeometry(edit->rect().adjusted(1, 1, -1, -1));
    new TLabelClick(label, edit);
    label->show();
    return label;
}

void TColorHelper::RemoveLabelFromEdit(QWidget* control) {
    for (QObject* o : control->children()) {
        if (auto* label = qobject_cast<QLabel*>(o)) {
            label->hide();
            label->setParent(control->parentWidget());
            // setParent has just changed the child list this loop walks, so the loop must end
            // here.
            break;
        }
    }
    control->update();
}

bool TColorHelper::CleanMenuCaption(std::string& caption) {
    return caption != "-";
}

// The font is kept before the folder is looked up, so it is set even without resources. Images are
// appended, so a second call would add them again.
void TColorHelper::Initialize(const QFont& activeFont) {
    KeptFont() = activeFont;
    std::string resDir;
    try {
        resDir = AppResDir();
    } catch (const EAssertionFailed&) {
        return; // no resources folder: no file exists
    }
    for (const char* name : {"images/Diverse/MIRadio.bmp", "images/Diverse/MIChecked.bmp"}) {
        const std::string file = JoinPath(resDir, name);
        QImage image;
        // A missing or unreadable file is skipped without a gap, so the list can hold fewer than
        // two images.
        if (FileExists(file) && image.load(QStr(file))) {
            MenuImageList().push_back(image.scaled(10, 16));
        }
    }
}

const std::vector<QImage>& TColorHelper::MenuImages() {
    return MenuImageList();
}

const QFont& TColorHelper::ActiveFont() {
    return KeptFont();
}
