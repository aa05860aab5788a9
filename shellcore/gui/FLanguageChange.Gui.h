// The window "Sprache wechseln": the dictionary's languages with their flags; a click on one
// sets the language and closes the window with OK.
#pragma once

#include <vector>

#include <QDialog>
#include <QIcon>

class QListWidget;

class TLanguageChange : public QDialog {
    Q_OBJECT
public:
    explicit TLanguageChange(QWidget* Parent = nullptr);
    QListWidget* Languages() const { return FList; }
    // One flag per language, by list index (ilFlags).
    void SetFlags(std::vector<QIcon> Flags) { FFlags = std::move(Flags); }
    const std::vector<QIcon>& Flags() const { return FFlags; }
    void Refill();
    void ChooseRow(int Row);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    QListWidget* FList;
    std::vector<QIcon> FFlags;
};
