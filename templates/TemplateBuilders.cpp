// Element objects from the elements of a template file, and the editor's shapes of a section.
#include "app/FigureText.h"
#include "platform/EventLoop.h"
#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/SurfaceFont.h"
#include "platform/WholeNumber.h"
#include "app/SharedLibrary.h"
#include "templates/Template.h"
#include "templates/TemplateBarcodeElement.h"
#include "templates/TemplateFieldElement.h"
#include "templates/TemplateImageElement.h"
#include "templates/TemplateLineElement.h"
#include "templates/TemplateValues.h"

#include <QDir>
#include <QScopeGuard>
#include <QFileInfo>

using TemplateValues::Flag;
using TemplateValues::Number;

namespace {

// A field whose whole value is one figure (an amount, a number, a date) wider than the field
// is drawn a point smaller at a time until it fits, as small as it takes; true when the value
// is such a figure, which then stays on one line.
bool FitFigure(TemplateFieldElement& field) {
  constexpr int kLongestFigure = 40;
  if (field.Value.size() > kLongestFigure || field.Value.contains(u'\n') ||
      !(FigureText::IsFigure(field.Value) || FigureText::IsDate(field.Value)))
    return false;
  const auto width = [&field] {
    const QRawFont font = platform::SurfaceFont(field.Font, field.FontSize, field.Bold, field.Italic);
    return platform::DesignUnits(font, field.Value) * platform::PointsPerUnit(font);
  };
  while (field.FontSize > 1 && width() > field.Width) --field.FontSize;
  return true;
}

// A soft hyphen is seen only where a line breaks at it, as a hyphen; elsewhere it is dropped,
// never printed as "Donau-dampf-schiff-fahrt" on one line.
void ShowSoftHyphens(TemplateFieldElement& field) {
  constexpr QChar kSoftHyphen(0x00AD);
  if (!field.Value.contains(kSoftHyphen)) return;
  QStringList lines = field.Value.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString& line = lines[i];
    const bool brokeHere = i + 1 < lines.size() && line.endsWith(kSoftHyphen);
    line.remove(kSoftHyphen);
    if (brokeHere) line += u'-';
  }
  field.Value = lines.join(u'\n');
}

int NumberOf(const platform::XmlNode& node, const char* attribute) {
  return Number(node.GetAttribute(QLatin1String(attribute)));
}

QString TextOf(const platform::XmlNode& node, const char* attribute) {
  return node.GetAttribute(QLatin1String(attribute));
}

// What an image element shows when its file is missing or unreadable: a black square with a
// white question mark.
QImage QuestionMarkPicture() {
  QImage picture = platform::NewPicture(72, 72, 32);
  picture.fill(QColor(0, 0, 0));
  platform::Graphics g(picture);
  g.ForeColor = QColor(255, 255, 255);
  g.TextSize = 18;
  g.DrawString(QStringLiteral("?"), 30, 45);
  return picture;
}

}  // namespace

std::shared_ptr<platform::Group2D> Template::GetElementsInSection(const QString& name, TemplateSection& section) {
  auto group = std::make_shared<platform::Group2D>();
  const platform::XmlNode* node = FindNode(name);
  if (!node) {
    section = TemplateSection(name, 0, 0, 0, 0);
    return group;
  }
  section = TemplateSection(name, NumberOf(*node, "top"), NumberOf(*node, "left"), NumberOf(*node, "width"),
                            NumberOf(*node, "height"));
  for (const auto& child : node->Children()) {
    if (child->IsText()) continue;
    const QString kind = child->Name().toLower();
    if (kind == QLatin1String("line")) {
      group->Append(GetLine(*child));
    } else if (kind == QLatin1String("field")) {
      group->Append(GetField(*child, false));
    } else if (kind == QLatin1String("image")) {
      group->Append(GetImage(*child));
    } else if (kind == QLatin1String("barcode")) {
      group->Append(GetBarcode(*child, false));
    }
    platform::YieldToEventLoop();
  }
  return group;
}

std::shared_ptr<TemplateLineElement> Template::GetLine(const platform::XmlNode& node) {
  int thickness = NumberOf(node, "thickness");
  if (thickness < 1 || thickness > 100) thickness = 1;
  auto line = std::make_shared<TemplateLineElement>();
  line->SetProperties(NumberOf(node, "width"), NumberOf(node, "height"), NumberOf(node, "left"),
                      NumberOf(node, "top"), GetColor(TextOf(node, "color")), thickness, TextOf(node, "type"),
                      Flag(TextOf(node, "fullwidth")), Flag(TextOf(node, "fullheight")));
  return line;
}

std::shared_ptr<TemplateFieldElement> Template::GetField(const platform::XmlNode& node, bool substitute) {
  const bool oneLine = Flag(TextOf(node, "oneline"));
  QString value = TextOf(node, "value");
  if (substitute) {
    value = ReplaceFieldData(value);
    // Values from imported data may end lines with CR or CRLF; they break lines like LF.
    value.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    value.replace(u'\r', u'\n');
    if (oneLine) value.replace(u'\n', QLatin1String(" - "));
  }
  auto field = std::make_shared<TemplateFieldElement>();
  field->SetProperties(NumberOf(node, "width"), NumberOf(node, "height"), NumberOf(node, "left"),
                       NumberOf(node, "top"), GetColor(TextOf(node, "color")), TextOf(node, "font"),
                       NumberOf(node, "fontsize"), Flag(TextOf(node, "bold")), Flag(TextOf(node, "italic")),
                       Flag(TextOf(node, "underline")), TextOf(node, "align").toLower(), oneLine, value);
  // A figure is drawn whole on one line, smaller until it fits: broken, "$199,999,999.9" over
  // "8" reads as another amount.
  const bool figure = substitute && FitFigure(*field);
  if (!oneLine && !figure) SplitIntoMultipleLines(*field);
  // Every field keeps to its room: a page section's down to the element below it or the
  // section's end; a row's down to the element below it in the row (the row grows otherwise).
  if (substitute) {
    FitToRoom(node, *field, value);
    ShowSoftHyphens(*field);
    NoteSmallFigure(node, *field, value);
  }
  return field;
}

std::shared_ptr<TemplateImageElement> Template::GetImage(const platform::XmlNode& node) {
  const QString name = TextOf(node, "value");
  // Only a plain name is looked up, so a template cannot make the element read, or the editor
  // delete, a file outside its own folder.
  const bool confined = TemplateImageElement::IsConfinedName(name);
  const QString file = confined ? QFileInfo(xmlFile).absoluteDir().filePath(name) : QString();
  QString unreadable;
  QImage picture;
  if (name.isEmpty()) {
    unreadable = QStringLiteral("the element names no picture file");
  } else if (!confined) {
    unreadable = QStringLiteral("it is not a file of the template's folder");
  } else if (!QFileInfo(file).isFile()) {
    unreadable = QStringLiteral("there is no such file in the template's folder");
  } else {
    picture = platform::ReadPicture(file, &unreadable);
  }
  if (picture.isNull()) picture = QuestionMarkPicture();
  auto image = std::make_shared<TemplateImageElement>();
  image->SetProperties(picture.width(), picture.height(), NumberOf(node, "left"), NumberOf(node, "top"), file,
                       picture);
  image->Unreadable = unreadable;
  if (!confined) image->KeepFileName(name);
  return image;
}

std::shared_ptr<TemplateBarcodeElement> Template::GetBarcode(const platform::XmlNode& node, bool substitute) {
  QString value = TextOf(node, "value");
  if (substitute) value = ReplaceFieldData(value);
  auto barcode = std::make_shared<TemplateBarcodeElement>();
  barcode->SetProperties(NumberOf(node, "width"), NumberOf(node, "height"), NumberOf(node, "left"),
                         NumberOf(node, "top"), GetColor(TextOf(node, "color")), TextOf(node, "type"),
                         TextOf(node, "align").toLower(), value);
  return barcode;
}

// A text that fits stays exactly as it is. Otherwise words (split at every single blank) are
// added to the last line while it stays narrower than the field, and start a new line when
// not; a word wider than the field is broken at the field's edge rather than printed over
// what stands beside it. Breaks already in the text
// stay: only the text after the last one counts. The result is trimmed.
void Template::SplitIntoMultipleLines(TemplateFieldElement& field) {
  const QRawFont font = platform::SurfaceFont(field.Font, field.FontSize, field.Bold, field.Italic);
  const double pointsPerUnit = platform::PointsPerUnit(font);
  // Line breaks take no width; measured, each would send the whole text down the slow path
  // of characters the face lacks.
  // A blank inside a figure ("INV-000 00002") does not end a line.
  const bool ownNoBreaks = field.Value.contains(QChar(0x00A0));
  if (!figuresMayBreak_) field.Value = FigureText::WithFiguresJoined(field.Value);
  const auto undoJoins = qScopeGuard([&field, ownNoBreaks] {
    if (!ownNoBreaks) field.Value = FigureText::NoBreaksUndone(field.Value);
  });
  QString measured = field.Value;
  measured.remove(u'\n').remove(u'\r');
  const int total = platform::ToInteger(platform::DesignUnits(font, measured) * pointsPerUnit);
  if (field.Width >= total) return;
  // Widths are sums of the characters' advances, so the last line is measured piece by piece:
  // its width so far plus a blank and the next word.
  const qint64 blank = platform::DesignUnits(font, QStringLiteral(" "));
  auto lastLineUnits = [&](const QString& text) {
    const qsizetype lastBreak = std::max(text.lastIndexOf(u'\n'), text.lastIndexOf(u'\r'));
    return platform::DesignUnits(font, lastBreak < 0 ? text : text.mid(lastBreak + 1));
  };
  const QStringList words = field.Value.split(u' ');
  QString result = words.front();
  qint64 lastLine = lastLineUnits(result);
  for (qsizetype i = 1; i < words.size(); ++i) {
    const QString& word = words[i];
    const bool breaks = word.contains(u'\n') || word.contains(u'\r');
    const qint64 candidate = breaks ? lastLineUnits(word) : lastLine + blank + platform::DesignUnits(font, word);
    if (candidate * pointsPerUnit < field.Width) {
      result += u' ' + word;
      lastLine = candidate;
    } else {
      result += SharedLibrary::EndOfLine + word;
      lastLine = lastLineUnits(word);
    }
    platform::YieldToEventLoop();
  }
  field.Value = result.trimmed();
  BreakWideLines(field, figuresMayBreak_);
}
