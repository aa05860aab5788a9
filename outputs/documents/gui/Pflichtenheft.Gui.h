// The window "Pflichtenheft " with its seven pages built from the sheet's tables, the key
// filters, the date lists and the printout as a PDF file.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "Pflichtenheft.h"

class QButtonGroup;
class QCalendarWidget;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QVBoxLayout;

class TPflichtForm : public QDialog {
    Q_OBJECT
public:
    explicit TPflichtForm(QWidget* Parent = nullptr);
    ~TPflichtForm() override;

    void WritePflichtForm(TSysIniFile& OutF);
    void ReadPflichtForm(TSysIniFile& IniFile);
    void Init();

    TPflicht& Model() { return FModel; }
    // The controls into the model and back.
    void ToModel();
    void FromModel();
    // Prints into Folder/Name.pdf; returns the file, empty when it was not written.
    std::string Print(const std::string& Folder, const std::string& Name);
    // How the written printout is opened (the desktop's viewer unless a test sets it).
    std::function<void(const std::string& File)> OnOpen;
    std::function<std::string()> ProjectFileName;
    std::function<std::string()> Today;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    QVBoxLayout* AddPage(int Page);
    void AddEdit(QFormLayout* Form, const char* Name);
    void AddChecks(QVBoxLayout* Page, int List);
    void AddRadio(QVBoxLayout* Page, int Group);
    QComboBox* AddCombo(QVBoxLayout* Page, const char* Name, const std::vector<const char*>& Items);
    QListWidget* AddList(QVBoxLayout* Page, const char* Name, int Rows);
    QCalendarWidget* AddCalendar(QVBoxLayout* Page, const char* Name);
    void BuildPages();
    void BuildDates();
    void BDruckClick();

    TPflicht FModel;
    QTabWidget* FPages = nullptr;
    QTableWidget* FGrid = nullptr;
    std::vector<QLineEdit*> FEdits;
    std::vector<QListWidget*> FChecks;
    std::vector<QButtonGroup*> FRadios;
    QComboBox* FCb1 = nullptr;
    QComboBox* FCb2 = nullptr;
    QListWidget* FLb1 = nullptr;
    QListWidget* FLb3 = nullptr;
    QListWidget* FLb4 = nullptr;
    QCalendarWidget* FCal1 = nullptr;
    QCalendarWidget* FCal2 = nullptr;
    QPlainTextEdit* FMemo1 = nullptr;
    QPushButton* FDruck = nullptr;
};
