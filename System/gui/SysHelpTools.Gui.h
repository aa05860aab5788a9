// Help tools on Qt widgets: snapshots of forms for the component tree, grabbed pictures, the
// control at a screen point, and the shot sent to the help viewer.
#pragma once

#include <string>

#include "RtlClasses.h"
#include "SysHelpTools.h"

class QWidget;

// The bus handle that stands for a widget (made on first use, dropped with the widget).
TWindowHandle HelpWindowHandleOf(QWidget* widget);
// The widget, its geometry and its children as the dumps and picks see them.
THelpControl HelpControlFromWidget(QWidget* widget);
// The menus and menu items with sub-items that the form owns.
THelpOwnerForm HelpOwnerFormFromWidget(QWidget* form);
// The widget as it looks, as BMP bytes.
void GrabWidgetBmp(QWidget* widget, TMemoryStream& bmp);
// The component tree text of a form dump.
std::string HelpFormTreeText(QWidget* form, int developHelp);
// Sends picture, tree and WM_HelpShotReady to the help viewer.
void SendHelpFormShot(QWidget* form, int developHelp);
// The answer of a help-aware form to WM_HelpControlAt; a final pick opens help through
// Requests.
std::int64_t AnswerHelpControlAt(QWidget* form, const TMessage& msg, THelpRequests& requests);
