// Control states kept in ini files: check states, list selections, edit texts, header
// layouts, control rectangles, fonts and colours; whole panels and forms recursively.
#pragma once

#include <string>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QListWidget>
#include <QWidget>

#include "SysColors.h"
#include "SysIniFile.h"

// The section of a control: Section, or "Owner.Name" (form name and control name) when empty.
std::string ControlSection(const std::string& section, const QWidget* c);

void ReadCheckBox(TSysIniFile& ini, const std::string& section, const std::string& entry,
                  QCheckBox* cb);
void ReadCheckBox(TSysIniFile& ini, const std::string& section, QCheckBox* cb);
void WriteCheckBox(TSysIniFile& ini, const std::string& section, const std::string& entry,
                   QCheckBox* cb);
void WriteCheckBox(TSysIniFile& ini, const std::string& section, QCheckBox* cb);
void ReadActionCheckBox(TSysIniFile& ini, const std::string& section, QAction* act);
void WriteActionCheckBox(TSysIniFile& ini, const std::string& section, QAction* act);
void ReadMenuItem(TSysIniFile& ini, const std::string& section, QAction* mi);
void WriteMenuItem(TSysIniFile& ini, const std::string& section, QAction* mi);
// One character per item: "1"/"C"/"c" checked, "2"/"G"/"g" grayed, others unchecked.
void ReadCheckListBox(TSysIniFile& ini, const std::string& section, const std::string& entry,
                      QListWidget* clb);
void ReadCheckListBox(TSysIniFile& ini, const std::string& section, QListWidget* clb);
void WriteCheckListBox(TSysIniFile& ini, const std::string& section, const std::string& entry,
                       QListWidget* clb);
void WriteCheckListBox(TSysIniFile& ini, const std::string& section, QListWidget* clb);
// The items as a list and the text as "Value". A box without stored items keeps the items it
// was designed with.
void ReadComboBox(TSysIniFile& ini, const std::string& section, QComboBox* cb);
void WriteComboBox(TSysIniFile& ini, const std::string& section, QComboBox* cb);
// Order and widths of a header's sections (a section's ID is its logical index).
void ReadHeaderControl(TSysIniFile& ini, const std::string& section, QHeaderView* hc);
void WriteHeaderControl(TSysIniFile& ini, const std::string& section, QHeaderView* hc);
// The control and every named control below it.
void ReadMultiControl(TSysIniFile& ini, const std::string& section, QWidget* c);
void WriteMultiControl(TSysIniFile& ini, const std::string& section, QWidget* c);
void ReadControlRect(TSysIniFile& ini, const std::string& section, QWidget* c);
void WriteControlRect(TSysIniFile& ini, const std::string& section, QWidget* c);
// The font text form under Entry + ".Font"; an empty value leaves the font as it is.
void ReadFont(TSysIniFile& ini, const std::string& section, const std::string& entry, QFont& font,
              TColor& color);
void WriteFont(TSysIniFile& ini, const std::string& section, const std::string& entry,
               const QFont& font, TColor color);
// The colour text under Entry + ".Color"; missing or unreadable gives the default.
TColor ReadColor(TSysIniFile& ini, const std::string& section, const std::string& entry);
bool ReadColor(TSysIniFile& ini, const std::string& section, const std::string& entry,
               TColor& value, TColor def);
TColor ReadColorDef(TSysIniFile& ini, const std::string& section, const std::string& entry,
                    TColor def);
void WriteColor(TSysIniFile& ini, const std::string& section, const std::string& entry,
                TColor color);
