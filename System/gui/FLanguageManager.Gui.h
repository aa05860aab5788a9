// Form translation: the registered windows remember the native texts of their controls once and
// are written from them at every change of language; Qt's own texts ask the dictionary too.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QStringList>
#include <QMetaObject>
#include <QTranslator>

#include <QWidget>
class QAction;
class QComboBox;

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
    void SetOnAfterTranslation(TNotifyEvent event) { FOnAfterTranslation = std::move(event); }
    // Writes every item from its native text, then tells OnAfterTranslation.
    void Translate();

private:
    void Add(std::unique_ptr<TLanguageFormTranslationItem> item);
    void AddControl(QObject* obj);

    QPointer<QWidget> FForm;
    const void* FKey;
    QMetaObject::Connection FDestroyed;
    std::vector<std::unique_ptr<TLanguageFormTranslationItem>> FItems;
    TNotifyEvent FOnAfterTranslation;
};

// The registry of translated windows of the language manager.
class TLanguageFormRegistry {
public:
    TLanguageFormRegistry();
    ~TLanguageFormRegistry();

    // Registers the window when it is not registered yet (without translating it) and sets
    // its after-translation callback.
    TLanguageFormEntry* Add(QWidget* form,
                            TLanguageFormEntry::TNotifyEvent onAfterTranslation = {});
    bool IsRegistered(QWidget* form) const;
    void Unregister(const void* form);
    // Unregisters every window, the last registered first.
    void Finalize();
    int FormEntryCount() const { return static_cast<int>(FEntries.size()); }
    // Registers the open top-level windows not registered yet.
    void CheckForms();
    void TranslateAll();

private:
    std::vector<std::unique_ptr<TLanguageFormEntry>> FEntries;
};

// Qt's own texts (standard dialogs, buttons) through the dictionary.
class TDictionaryTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
};

// The program's registry; installs itself as the language manager's re-translation and puts
// the dictionary translator into the application.
TLanguageFormRegistry& LanguageFormRegistry();

void FLanguageManagerGuiInitialize();
void FLanguageManagerGuiFinalize();
