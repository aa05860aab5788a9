// Spreadsheet workbooks (.xlsx) read and written directly: worksheets opened by name, cells
// addressed by A1 names, texts and numbers read and written, the template's styles kept.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SysBase.h"

class TSysExcelFile {
public:
    QV_EXCEPTIONS(TSysExcelFile);
    enum TState { stNone, stOpen, stNoApp, stNoFile, stFileLocked, stClosed, stFinalized };

    class TItem {
    public:
        TItem(TSysExcelFile* owner, const std::string& name) : FOwner(owner), FName(name) {}
        TSysExcelFile* Owner() const { return FOwner; }
        const std::string& Name() const { return FName; }
        // Binds the item to the workbook's worksheet of its name (eMinor when there is none).
        void Initialize();
        // The text of a cell; an empty cell gives an empty text.
        std::string Cells(const std::string& name) const;
        // A text that reads as a number is stored as a number, any other as a text; the
        // cell keeps its style.
        void SetCells(const std::string& name, const std::string& value);
        std::string CellsByIdx(const std::string& name, int rowOffs, int colOffs) const;
        void SetCellsByIdx(const std::string& name, int rowOffs, int colOffs,
                           const std::string& value);
        std::string CellAt(int row, int col) const;
        void SetCellAt(int row, int col, const std::string& value);
        void Dump(const std::string& fileName, int rows, int cols) const;

    private:
        TSysExcelFile* FOwner;
        std::string FName;
        struct TSheet* FHandle = nullptr;
    };

    TSysExcelFile();
    ~TSysExcelFile();
    TSysExcelFile(const TSysExcelFile&) = delete;
    TSysExcelFile& operator=(const TSysExcelFile&) = delete;

    void Open(const std::string& fileName);
    bool TryOpen(const std::string& fileName);
    // Writes the workbook back in place (atomically).
    void Save();
    void Close();
    TItem& OpenWorkSheet(const std::string& name);
    bool TryOpenWorkSheet(const std::string& name, TItem*& res);

    TState State() const { return FState; }
    const std::string& FileName() const { return FFileName; }

    static void NameToRolCol(const std::string& name, int& row, int& col);
    static std::string RowToName(int row);
    static std::string ColToName(int col);
    static std::string RolColToName(int row, int col);
    static void Test();

    // The package in memory (its parts and the worksheet documents read so far).
    struct TWorkBook;

private:
    friend class TItem;
    TState FState = stNone;
    std::unique_ptr<TWorkBook> FWorkBook;
    std::string FFileName;
    std::vector<std::unique_ptr<TItem>> FList;
};
