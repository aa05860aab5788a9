// String-list helpers: formatted, dashed and banner lines, clean-up of lines and objects,
// name lookups, and the text of an exception.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "RtlClasses.h"
#include "SysVarRec.h"

int AddFmt(TStringList& list, std::string_view fmt, TVarRecs args);
void InsertFmt(TStringList& list, int index, std::string_view fmt, TVarRecs args);
int AddEmpty(TStringList& list);
int AddChars(TStringList& list, char ch, int count);
int AddDashLine(TStringList& list, int count);
int AddEqualsLine(TStringList& list, int count);
void InsertDashLine(TStringList& list, int index, int count);
// A dash line, "--- Title ---" padded to Width (at least the title's length + 8), a dash line;
// returns the index of the last line.
int AddBanner(TStringList& list, const std::string& title, int width);
// The last line; an empty list raises the list's index error.
const std::string& LastString(const TStringList& list);
// Frees every line's object and clears the reference; the lines stay.
void FreeObjects(TStringList& list);
// Deletes every line whose object is of the class or derives from it.
void DeleteObjectsOfClass(TStringList& list, const TRttiClass* cls);
void DeleteBlankLines(TStringList& list);
void Reverse(TStringList& list);
bool TryGetValue(const TStringList& list, std::string_view name, std::string& value);
bool HasName(const TStringList& list, std::string_view name);
std::string StringListText(const TStringList* list);
// ClassName="message"
std::string ExceptionToText(const std::exception& e);

// File streams by open mode: CreateMode opens with the 16-bit mode as given; CreateShared
// creates or truncates the file, the share bits (low byte of Share) joined to the create mode.
std::unique_ptr<TFileStream> FileStreamCreateMode(const std::string& fileName, std::uint16_t mode);
std::unique_ptr<TFileStream> FileStreamCreateShared(const std::string& fileName, unsigned share);
