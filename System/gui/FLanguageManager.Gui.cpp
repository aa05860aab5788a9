// Form translation: the registered windows remember the native texts of their controls once and
// are written from them at every change of language; Qt's own texts ask the dictionary too.
#include "FLanguageManager.Gui.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "FLanguageManager.h"
#include "RtlStrings.h"
#include "SysHelper.Gui.h"
#include "SysWin.Messages.h"

namespace {

int GNextItemId = 0;
std::unique_ptr<TLanguageFormRegistry> GRegistry;
TDictionaryTranslator* GTranslator = nullptr;

std::string Str(const QString& s) {
    return s.toStdString();
}
QString QStr(const std::string& s) {
    return QString::fromStdString(s);
}
std::string Translated(const std::string& native) {
    return TranslateText(native);
}

// A text of a control, read and written through two functions.
class TTextItem : public TLanguageFormTranslationItem {
public:
    using TGet = std::function<QString()>;
    using TSet = std::function<void(const QString&)>;
    TTextItem(QObject* owner, const TGet& get, TSet set, const QString& name)
        : FOwner(owner), FSet(std::move(set)) {
        std::string text = Trim(Str(get()));
        // a text that merely repeats the control's name is no text of the program
        if (text != Str(name)) {
            FNative = text;
        }
    }
    bool HasTranslations() const override { return !FNative.empty(); }

protected:
    void DoTranslate() override {
        if (FOwner) {
            FSet(QStr(Translated(FNative)));
        }
    }

private:
    QPointer<QObject> FOwner;
    TSet FSet;
    std::string FNative;
};

std::unique_ptr<TLanguageFormTranslationItem> Caption(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        return std::make_unique<TTextItem>(
            w, [label] { return label->text(); }, [label](const QString& s) { label->setText(s); },
            w->objectName());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        return std::make_unique<TTextItem>(
            w, [button] { return button->text(); },
            [button](const QString& s) { button->setText(s); }, w->objectName());
    }
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        return std::make_unique<TTextItem>(
            w, [box] { return box->title(); }, [box](const QString& s) { box->setTitle(s); },
            w->objectName());
    }
    return std::make_unique<TTextItem>(
        w, [w] { return w->windowTitle(); }, [w](const QString& s) { w->setWindowTitle(s); },
        w->objectName());
}

std::unique_ptr<TLanguageFormTranslationItem> Hint(QWidget* w) {
    return std::make_unique<TTextItem>(
        w, [w] { return w->toolTip(); }, [w](const QString& s) { w->setToolTip(s); }, QString());
}

std::unique_ptr<TLanguageFormTranslationItem> MenuItem(QAction* a) {
    return std::make_unique<TTextItem>(
        a, [a] { return a->text(); }, [a](const QString& s) { a->setText(s); }, QString());
}

// The items of a combo box: the selection stays and no change event fires.
class TComboItem : public TLanguageFormTranslationItem {
public:
    explicit TComboItem(QComboBox* combo) : FCombo(combo) {
        for (int i = 0; i < combo->count(); ++i) {
            FNative.push_back(Trim(Str(combo->itemText(i))));
        }
    }
    bool HasTranslations() const override { return !FNative.empty(); }

protected:
    void DoTranslate() override {
        if (!FCombo) {
            return;
        }
        int index = FCombo->currentIndex();
        const QSignalBlocker block(FCombo);
        int n = std::min(FCombo->count(), static_cast<int>(FNative.size()));
        for (int i = 0; i < n; ++i) {
            FCombo->setItemText(i, QStr(Translated(FNative[i])));
        }
        SetItemIndexSilent(FCombo, index);
    }

private:
    QPointer<QComboBox> FCombo;
    std::vector<std::string> FNative;
};

} // namespace

TLanguageFormTranslationItem::TLanguageFormTranslationItem() : FId(++GNextItemId) {}

TLanguageFormEntry::~TLanguageFormEntry() {
    QObject::disconnect(FDestroyed);
}

TLanguageFormEntry::TLanguageFormEntry(QWidget* form) : FForm(form), FKey(form) {
    Add(Caption(form));
    Add(Hint(form));
    for (QObject* child : form->findChildren<QObject*>()) {
        AddControl(child);
    }
}

void TLanguageFormEntry::AddControl(QObject* obj) {
    if (auto* action = qobject_cast<QAction*>(obj)) {
        Add(MenuItem(action));
        return;
    }
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w) {
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        Add(std::make_unique<TComboItem>(combo));
        Add(Hint(w));
    } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
               qobject_cast<QTextEdit*>(w)) {
        Add(Hint(w)); // what a user typed is never translated
    } else if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
               qobject_cast<QGroupBox*>(w)) {
        Add(Caption(w));
        Add(Hint(w));
    }
}

void TLanguageFormEntry::Add(std::unique_ptr<TLanguageFormTranslationItem> item) {
    if (item->HasTranslations()) {
        FItems.push_back(std::move(item));
    }
}

void TLanguageFormEntry::Translate() {
    for (auto& item : FItems) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            try {
                item->Translate();
                break;
            } catch (const std::exception&) {
                QCoreApplication::processEvents();
            }
        }
    }
    if (FOnAfterTranslation && FForm) {
        FOnAfterTranslation(FForm);
    }
}

// ---- registry --------------------------------------------------------------------------------

TLanguageFormRegistry::TLanguageFormRegistry() = default;
TLanguageFormRegistry::~TLanguageFormRegistry() = default;

TLanguageFormEntry*
TLanguageFormRegistry::Add(QWidget* form, TLanguageFormEntry::TNotifyEvent onAfterTranslation) {
    for (auto& e : FEntries) {
        if (e->Key() == form) {
            e->SetOnAfterTranslation(std::move(onAfterTranslation));
            return e.get();
        }
    }
    auto entry = std::make_unique<TLanguageFormEntry>(form);
    entry->SetOnAfterTranslation(std::move(onAfterTranslation));
    const void* key = form;
    entry->SetDestroyConnection(
        QObject::connect(form, &QObject::destroyed, [this, key] { Unregister(key); }));
    FEntries.push_back(std::move(entry));
    return FEntries.back().get();
}

bool TLanguageFormRegistry::IsRegistered(QWidget* form) const {
    for (auto& e : FEntries) {
        if (e->Key() == form) {
            return true;
        }
    }
    return false;
}

void TLanguageFormRegistry::Unregister(const void* form) {
    for (auto i = FEntries.begin(); i != FEntries.end(); ++i) {
        if ((*i)->Key() == form) {
            FEntries.erase(i);
            return;
        }
    }
}

void TLanguageFormRegistry::Finalize() {
    while (!FEntries.empty()) {
        FEntries.pop_back();
    }
}

void TLanguageFormRegistry::CheckForms() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        Qt::WindowType type = w->windowType();
        if ((type == Qt::Window || type == Qt::Dialog) && !qobject_cast<QMenu*>(w) &&
            !IsRegistered(w)) {
            Add(w);
        }
    }
}

void TLanguageFormRegistry::TranslateAll() {
    for (size_t i = 0; i < FEntries.size(); ++i) {
        FEntries[i]->Translate();
    }
}

QString TDictionaryTranslator::translate(const char* context, const char* sourceText,
                                         const char* disambiguation, int n) const {
    if (!sourceText || !LanguageManagerExists()) {
        return QString();
    }
    std::string source = sourceText;
    std::string result = Translated(source);
    return result == Trim(source) ? QString() : QStr(result);
}

TLanguageFormRegistry& LanguageFormRegistry() {
    if (!GRegistry) {
        GRegistry = std::make_unique<TLanguageFormRegistry>();
    }
    return *GRegistry;
}

void FLanguageManagerGuiInitialize() {
    LanguageFormRegistry();
    SetFormTranslation([] { LanguageFormRegistry().TranslateAll(); });
    if (QCoreApplication::instance() && !GTranslator) {
        GTranslator = new TDictionaryTranslator(QCoreApplication::instance());
        QCoreApplication::installTranslator(GTranslator);
    }
}

void FLanguageManagerGuiFinalize() {
    SetFormTranslation(nullptr);
    if (GTranslator) {
        QCoreApplication::removeTranslator(GTranslator);
        delete GTranslator;
        GTranslator = nullptr;
    }
    GRegistry.reset();
}
