// The template-variable menus: a readable label per variable word, and the word typed into
// the field text or barcode value at the caret when its label is chosen.
#include "windows/templateeditor/TemplateEditorWindow.h"

// Fills the table that FillVariableMenu lists and VariableMenu_Change searches; the constructor
// calls it before any control is set up. The rows are a list, not a map, so the menu shows them in
// exactly this order. The label is the lookup key: a label used twice would give both rows the
// word of the later one, which is why a further group needs a separator of a length not yet taken,
// ten spaces being the next.
void TemplateEditorWindow::LoadVariableFields() {
  // Ten groups (business, customer, billing and shipping contact, entry, entry totals,
  // invoice, invoice totals, project, page); blank rows between them, each of its own length
  // so that every label stays unique.
  VariableFields = {
      {QStringLiteral("Name"), QStringLiteral("companyname")},
      {QStringLiteral("Address"), QStringLiteral("companyaddr")},
      {QStringLiteral("Phone"), QStringLiteral("companyphone")},
      {QStringLiteral("Fax"), QStringLiteral("companyfax")},
      {QStringLiteral("Email"), QStringLiteral("companyemail")},
      {QStringLiteral("Web Site"), QStringLiteral("companyweb")},
      {QStringLiteral("Registration Number"), QStringLiteral("companyregnbr")},
      {QStringLiteral("VAT Number"), QStringLiteral("companyvatnbr")},
      {QString(1, QLatin1Char(' ')), QString()},  // separator
      {QStringLiteral("Customer Name"), QStringLiteral("custname")},
      {QStringLiteral("Customer Number"), QStringLiteral("custnbr")},
      {QString(2, QLatin1Char(' ')), QString()},  // separator
      {QStringLiteral("Customer Billing Address"), QStringLiteral("custbilladdr")},
      {QStringLiteral("Customer Billing Day Phone"), QStringLiteral("custbillday")},
      {QStringLiteral("Customer Billing Evening Phone"), QStringLiteral("custbilleven")},
      {QStringLiteral("Customer Billing Cel"), QStringLiteral("custbillcel")},
      {QStringLiteral("Customer Billing Fax"), QStringLiteral("custbillfax")},
      {QStringLiteral("Customer Billing Email"), QStringLiteral("custbillemail")},
      {QStringLiteral("Customer Billing Web Site"), QStringLiteral("custbillweb")},
      {QString(3, QLatin1Char(' ')), QString()},  // separator
      {QStringLiteral("Customer Shipping Address"), QStringLiteral("custshipaddr")},
      {QStringLiteral("Customer Shipping Day Phone"), QStringLiteral("custshipday")},
      {QStringLiteral("Customer Shipping Evening Phone"), QStringLiteral("custshipeven")},
      {QStringLiteral("Customer Shipping Cel"), QStringLiteral("custshipcel")},
      {QStringLiteral("Customer Shipping Fax"), QStringLiteral("custshipfax")},
      {QStringLiteral("Customer Shipping Email"), QStringLiteral("custshipemail")},
      {QStringLiteral("Customer Shipping Web Site"), QStringLiteral("custshipweb")},
      {QString(4, QLatin1Char(' ')), QString()},  // separator
      {QStringLiteral("Entry Date"), QStringLiteral("entdate")},
      {QStringLiteral("Entry Description"), QStringLiteral("entdesc")},
      {QStringLiteral("Entry Discount Description"), QStringLiteral("entdiscdesc")},
      {QStringLiteral("Entry Flat Rate Name"), QStringLiteral("entflatname")},
      {QStringLiteral("Entry Hour Rate Name"), QStringLiteral("enthourname")},
      {QStringLiteral("Entry Time h:mm"), QStringLiteral("enttime")},
      {QStringLiteral("Entry Hours"), QStringLiteral("enthours")},
      {QStringLiteral("Entry Minutes"), QStringLiteral("entminutes")},
      {QStringLiteral("Entry Product Name"), QStringLiteral("entprodname")},
      {QStringLiteral("Entry Product SKU"), QStringLiteral("entprodsku")},
      {QStringLiteral("Entry Sales Rep ID"), QStringLiteral("entrepid")},
      {QStringLiteral("Entry Sales Rep Name"), QStringLiteral("entrepname")},
      {QStringLiteral("Entry Count"), QStringLiteral("currentry")},
      {QString(5, QLatin1Char(' ')), QString()},  // separator
      {QStringLiteral("Entry Total"), QStringLiteral("enttotal")},
      {QStringLiteral("Entry Shipping Total"), QStringLiteral("entshiptotal")},
      {QStringLiteral("Entry Tax Total"), QStringLiteral("enttaxtotal")},
      {QStringLiteral("Entry Discount Total"), QStringLiteral("entdisctotal")},
      {QStringLiteral("Entry Final Total"), QStringLiteral("entfinaltotal")},
      {QString(6, QLatin1Char(' ')), QString()},  // separator
      {QStringLiteral("Invoice Date"), QStringLiteral("invdate")},
      {QStringLiteral("Invoice Due Date"), QStringLiteral("invdue")},
      {QStringLiteral("Invoice Late Percent"), QStringLiteral("invlatepct")},
      {QStringLiteral("Invoice Message"), QStringLiteral("invmessage")},
      {QStringLiteral("Invoice Number"), QStringLiteral("invnbr")},
      {QString(7, QLatin1Char(' ')), QString()},  // separator
      {QStringLiteral("Invoice Sub Total"), QStringLiteral("invsubtotal")},
      {QStringLiteral("Invoice Shipping Total"), QStringLiteral("invshiptotal")},
      {QStringLiteral("Invoice Tax Total"), QStringLiteral("invtaxtotal")},
      {QStringLiteral("Invoice Discount Total"), QStringLiteral("invdisctotal")},
      {QStringLiteral("Invoice Total"), QStringLiteral("invtotal")},
      {QString(8, QLatin1Char(' ')), QString()},  // separator
      {QStringLiteral("Project Current Hours"), QStringLiteral("projcurrhours")},
      {QStringLiteral("Project Description"), QStringLiteral("projdesc")},
      {QStringLiteral("Project Due Date"), QStringLiteral("projdue")},
      {QStringLiteral("Project End Date"), QStringLiteral("projend")},
      {QStringLiteral("Project Estimated Hours"), QStringLiteral("projesthours")},
      {QStringLiteral("Project Name"), QStringLiteral("projname")},
      {QStringLiteral("Project PO Number"), QStringLiteral("projponbr")},
      {QStringLiteral("Project Start Date"), QStringLiteral("projstart")},
      {QStringLiteral("Project Status"), QStringLiteral("projstatus")},
      {QString(9, QLatin1Char(' ')), QString()},  // separator
      {QStringLiteral("Page Number"), QStringLiteral("pagenbr")},
      {QStringLiteral("Print Date"), QStringLiteral("printdate")},
      {QStringLiteral("Print Time"), QStringLiteral("printtime")},
      {QStringLiteral("Total Pages"), QStringLiteral("totpages")},
      {QStringLiteral("Current User"), QStringLiteral("curruser")},
  };
}

// Empties the menu before filling it, so a second call leaves no doubled rows. LoadVariableFields
// must have run first, or the menu ends up without rows.
void TemplateEditorWindow::FillVariableMenu(MyPopupMenu* menu) {
  // Clearing, filling and resetting must not pass for a choice by the user: the menu's signals
  // stay blocked until this object goes at the end of the method.
  const QSignalBlocker blocker(menu);
  menu->DeleteAllRows();
  // Only the label goes into the menu; the word stays in the table and is found again through the
  // label. Separators are added as ordinary rows of spaces.
  for (const auto& [label, key] : VariableFields) menu->AddRow(label);
  menu->SetListIndex(-1);
}

// Menu and field are parameters, so the same steps serve the field text and the barcode value. The
// row number is not used for the lookup, only the label's text, and the menu is left with no row
// chosen whether or not a word was inserted.
void TemplateEditorWindow::VariableMenu_Change(MyPopupMenu* menu, MyEditField* field) {
  // No row chosen means nothing to insert. This also ends the call that the reset to -1 at the
  // bottom may cause, since signals are not blocked there.
  if (menu->ListIndex() < 0) return;
  const QString label = menu->Text();
  // Stays empty for a separator and for a label the table does not hold, so both fall through to
  // the reset below.
  QString key;
  for (const auto& [l, k] : VariableFields) {
    if (l == label) key = k;
  }
  // Separator rows insert nothing.
  if (!key.isEmpty()) {
    const QString text = field->text();
    // With text selected, the word goes in front of the selection, which is kept and not replaced:
    // with "abc" selected from position 0, "Invoice Number" gives "invnbrabc".
    const int caret = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    // The text is split at the caret and set anew as a whole. "No. " with the caret at 4 becomes
    // "No. invnbr".
    field->setText(text.left(caret) + key + text.mid(caret));
    // Setting the whole text does not keep the caret where the user had it, so it is put right
    // behind the inserted word: 4 + 6 = 10 in the example above. Variables chosen one after
    // another thus line up in the order of choosing.
    field->setCursorPosition(caret + static_cast<int>(key.size()));
  }
  // Back to no row, so that choosing the same label again is a change and inserts the word once
  // more.
  menu->SetListIndex(-1);
}
