#pragma once
// The icons, logo, toolbar pictures and splitter bars of the user interface. Each accessor
// loads its picture on first use, prepares its transparency once and hands out the same
// picture ever after; nothing when the picture cannot be had (the next call tries again).
#include <QImage>
#include <QString>
#include <functional>

namespace Pictures {

const QImage* fileicon();
const QImage* foldericon();
const QImage* xicon();
const QImage* horizontal_black_bar();
const QImage* vertical_black_bar();
const QImage* iconMask();
const QImage* icon();
const QImage* AddBarcodeElement();
const QImage* AddLineElement();
const QImage* AddImageElement();
const QImage* logoOrlam();
const QImage* logoOrlam_mask();
const QImage* tool_invoice();
const QImage* tool_prefs();
const QImage* tool_receive();
const QImage* tool_report();
const QImage* tool_trashempty();
const QImage* tool_mask();

// Where pictures come from, by file name; a null image means the file is missing. The
// program's own artwork is drawn in code; tests replace the source.
using Source = std::function<QImage(const QString& fileName)>;
void SetSource(Source source);
QImage DrawnPicture(const QString& fileName);
// Forgets every loaded picture (tests only).
void ClearCache();

}  // namespace Pictures
