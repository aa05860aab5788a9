// Form translation: the registered windows remember the native texts of their controls once and
// are written from them at every change of language; Qt's own texts and dialogs ask the
// dictionary too.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include "FLanguageManager.h"
#include "SysWin.h"

class QAction;
class QComboBox;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// One translatable text (or text group) of one control.
class TLanguageFormTranslationItem {
public:
    TLanguageFormTranslationItem();
    virtual ~TLanguageFormTranslationItem() = default;
    int Id() const { return FId; }
    // Whether the item has anything to translate; asked once, right after creation.
    virtual bool HasTranslations() const = 0;
    void Translate() { DoTranslate(); }

protected:
    virtual void DoTranslate() = 0;

private:
    int FId;
};

// One text of a control, read once at creation and written through a setter.
class TLanguageFormText : public TLanguageFormTranslationItem {
public:
    using TGet = std::function<QString()>;
    using TSet = std::function<void(const QString&)>;
    // A text equal to Name is no text of the program (a label still showing its own name).
    // Slot names the text among the control's texts.
    TLanguageFormText(QObject* control, const char* slot, const TGet& get, TSet set,
                      const QString& name = {});
    bool HasTranslations() const override { return !FNative.empty(); }
    const std::string& Native() const { return FNative; }

protected:
    void DoTranslate() override;

private:
    QPointer<QObject> FControl;
    QByteArray FSlot;
    TSet FSet;
    std::string FNative;
};

// The caption of a window, label, button, group box or tab page.
class TLanguageFormCaption : public TLanguageFormText {
public:
    explicit TLanguageFormCaption(QWidget* control);
};

class TLanguageFormHint : public TLanguageFormText {
public:
    explicit TLanguageFormHint(QWidget* control);
};

class TLanguageFormMenuItem : public TLanguageFormText {
public:
    explicit TLanguageFormMenuItem(QAction* item);
};

// A list of texts copied at creation; item i is written from copy i.
class TLanguageFormStrings : public TLanguageFormTranslationItem {
public:
    using TCount = std::function<int()>;
    using TSetItem = std::function<void(int, const QString&)>;
    TLanguageFormStrings(QObject* control, const QStringList& strings, TCount count,
                         TSetItem setItem);
    bool HasTranslations() const override { return !FNativeStrings.empty(); }

protected:
    void DoTranslate() override;
    QPointer<QObject> FControl;

private:
    std::vector<std::string> FNativeStrings;
    TCount FCount;
    TSetItem FSetItem;
};

// The items of a combo box: the selection stays and no change event fires.
class TLanguageFormComboBox : public TLanguageFormStrings {
public:
    explicit TLanguageFormComboBox(QComboBox* combo);

protected:
    void DoTranslate() override;

private:
    QPointer<QComboBox> FComboBox;
};

// The header texts of a grid (its fixed row and fixed column), copied at the first translation.
class TLanguageFormStringGrid : public TLanguageFormTranslationItem {
public:
    explicit TLanguageFormStringGrid(QTableWidget* grid);
    bool HasTranslations() const override;

protected:
    void DoTranslate() override;

private:
    QPointer<QTableWidget> FStringGrid;
    std::vector<std::string> FNativeRow, FNativeCol;
    bool FInitialized = false;
};

// The node texts of a tree, remembered with their nodes at the first translation; nodes
// deleted later are forgotten, nodes added later are never translated.
class TLanguageFormTreeView : public TLanguageFormTranslationItem {
public:
    explicit TLanguageFormTreeView(QTreeWidget* tree);
    ~TLanguageFormTreeView() override;
    bool HasTranslations() const override { return FHasNodes; }
    TInitState State() const { return FState; }
    int NodeCount() const { return static_cast<int>(FNative.size()); }

protected:
    void DoTranslate() override;

private:
    void Collect(QTreeWidgetItem* node);
    void NodesRemoved(const std::vector<QTreeWidgetItem*>& removed);

    TInitState FState = sCreated;
    QPointer<QTreeWidget> FTreeView;
    bool FHasNodes;
    std::vector<std::pair<std::string, QTreeWidgetItem*>> FNative;
    std::vector<QMetaObject::Connection> FDeletion;
};

// One registered window and the items of its controls.
class TLanguageFormEntry {
public:
    using TNotifyEvent = std::function<void(QWidget* sender)>;

    explicit TLanguageFormEntry(QWidget* form);
    ~TLanguageFormEntry();
    QWidget* CustomForm() const { return FForm; }
    // The form's identity, also while it is being destroyed.
    const void* Key() const { return FKey; }
    void SetDestroyConnection(QMetaObject::Connection c) { FDestroyed = c; }
    int ItemCount() const { return static_cast<int>(FItems.size()); }
    TLanguageFormTranslationItem* Items(int i) const { return FItems[i].get(); }
    const TNotifyEvent& OnAfterTranslation() const { return FOnAfterTranslation; }
    void SetOnAfterTranslation(TNotifyEvent event) { FOnAfterTranslation = std::move(event); }
    // Writes every item from its native text, then tells OnAfterTranslation.
    void Translate();
    // Keeps the item when it has something to translate.
    void Add(std::unique_ptr<TLanguageFormTranslationItem> item);

private:
    void AddControl(QObject* obj);

    QPointer<QWidget> FForm;
    const void* FKey;
    QMetaObject::Connection FDestroyed;
    std::vector<std::unique_ptr<TLanguageFormTranslationItem>> FItems;
    TNotifyEvent FOnAfterTranslation;
};

// Makes one instance of a form class; the caller owns it.
using TFormClass = std::function<QWidget*()>;

// The registry of translated windows of the language manager, with its two timers: the form
// check that registers new open windows, and the translation of a Qt dialog announced just
// before it opens.
class TLanguageFormRegistry : public TLanguageFormHost {
public:
    TLanguageFormRegistry();
    ~TLanguageFormRegistry() override;

    // Registers the window when it is not registered yet (without translating it) and sets
    // its after-translation callback.
    TLanguageFormEntry* Add(QWidget* form,
                            TLanguageFormEntry::TNotifyEvent onAfterTranslation = {});
    // Collects the texts of a form class into the dictionary: one instance is made, shown,
    // translated, hidden and freed. A class that cannot be made is skipped.
    void AddClass(const TFormClass& formClass);
    template <class T> void AddClass() {
        AddClass([] { return new T; });
    }
    bool IsRegistered(const QWidget* form) const;
    void Unregister(const void* form);
    int FormEntryCount() const { return static_cast<int>(FEntries.size()); }
    TLanguageFormEntry* GetFormEntry(int i) const { return FEntries[i].get(); }

    void TranslateForms() override;
    void Finalize() override;
    bool AutoTranslate() const { return FAutoTranslate; }
    void SetAutoTranslate(bool value) override;
    void NotifyTranslate(TLanguageManagerWindowType windowType) override;

    // The timer handlers, callable directly.
    void tmCheckFormsTimer();
    void tmCheckMessageBoxTimer();
    void TranslateMessageBox(QWidget* window);
    // Returns the lines of the visited windows ("CommonDialog.txt" when changes are allowed).
    std::vector<std::string> TranslateCommonDialog(QWidget* window);

private:
    TLanguageFormEntry* RegisterForm(QWidget* form, bool translateNow);
    // The registered form's place in the list; -1 when it is not registered.
    int IndexOf(const void* form) const;

    std::vector<std::unique_ptr<TLanguageFormEntry>> FEntries;
    QTimer FCheckForms;
    QTimer FCheckMessageBox;
    TLanguageManagerWindowType FWindowType = wtMessageBox;
    bool FAutoTranslate = false;
};

// The program's top-level windows that count as forms: Qt's standard dialogs are none.
std::vector<QWidget*> OpenForms();
// Qt's message boxes and standard dialogs, translated when they are announced.
bool IsSystemDialog(const QWidget* w);

// Qt's own texts (standard dialogs, buttons) through the dictionary.
class TDictionaryTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
    // Whether the text is one this translator gave to Qt; such a text is not looked up again.
    static bool IsQtTranslation(const QString& text);
};

// The program's registry, installed as the language manager's window side.
TLanguageFormRegistry& LanguageFormRegistry();

void FLanguageManagerGuiInitialize();
void FLanguageManagerGuiFinalize();
