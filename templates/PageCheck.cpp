/*
 * Measures a template's page, margins, sections and elements in points and puts what does not fit
 * into sentences. OffPage collects the problems in one list, from the page's own numbers down to
 * single elements, and an early problem does not stop the later checks. Positions across count
 * from the paper's left edge, so the left margin and the section's left are added to an element's
 * own. The template is only read, and the list is empty when every check passes.
 */
#include "templates/PageCheck.h"

#include "templates/Object2DExtensions.h"
#include "templates/Template.h"
#include "templates/TemplateBarcodeElement.h"
#include "templates/TemplateFieldElement.h"
#include "templates/TemplateImageElement.h"
#include "templates/TemplateLineElement.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace PageCheck {

namespace {

QString Points(qint64 points) { return QLocale().toString(points); }

// The element as the person knows it from the editor.
QString ElementName(const platform::Object2D& shape) {
  // The first cast that succeeds names the element; a shape of none of the three types falls
  // through to "A line".
  if (const auto* field = dynamic_cast<const TemplateFieldElement*>(&shape)) {
    return QStringLiteral("Field \"") + field->Value + u'"';
  }
  if (const auto* barcode = dynamic_cast<const TemplateBarcodeElement*>(&shape)) {
    return QStringLiteral("Barcode \"") + barcode->Value + u'"';
  }
  if (const auto* image = dynamic_cast<const TemplateImageElement*>(&shape)) {
    return QStringLiteral("Image \"") + QFileInfo(image->ImageFile).fileName() + u'"';
  }
  return QStringLiteral("A line");
}

// A full-width or full-height line takes its length from where it is drawn, not from itself.
bool SpansItsSection(const platform::Object2D& shape) {
  const auto* line = dynamic_cast<const TemplateLineElement*>(&shape);
  return line && (line->FullWidth || line->FullHeight);
}

// A section the template lacks counts as 0 high, so the sums in OffPage need no case for it.
// HasKey is asked first because Value throws for a missing key.
int HeightOf(const Template& t, const char* key) {
  const QString name = QString::fromLatin1(key);
  return t.SectionAttributes.HasKey(name) ? t.SectionAttributes.Value(name).height : 0;
}

}  // namespace

std::vector<Problem> OffPage(const Template& t) {
  std::vector<Problem> problems;
  const auto add = [&problems](Problem::Where where, QString text, const platform::Object2D* element = nullptr,
                                const QString& section = {}) {
    // The element pointer is borrowed from the template and holds only while that element lives;
    // for a problem of the page or a section it stays null.
    problems.push_back({where, element, section, std::move(text)});
  };
  if (t.attWidth <= 0) {
    add(Problem::Where::Width, QStringLiteral("The page is %1 points wide: it needs a width above 0.").arg(Points(t.attWidth)));
  }
  if (t.attHeight <= 0) {
    add(Problem::Where::Height, QStringLiteral("The page is %1 points high: it needs a height above 0.").arg(Points(t.attHeight)));
  }
  const std::pair<Problem::Where, const char*> margins[] = {{Problem::Where::TopMargin, "top"},
                                                           {Problem::Where::BottomMargin, "bottom"},
                                                           {Problem::Where::LeftMargin, "left"},
                                                           {Problem::Where::RightMargin, "right"}};
  // In the same order as margins, since the loop pairs the two by index.
  const int marginValues[] = {t.attTopMargin, t.attBottomMargin, t.attLeftMargin, t.attRightMargin};
  for (int i = 0; i < 4; ++i) {
    if (marginValues[i] < 0) {
      add(margins[i].first, QStringLiteral("The %1 margin is %2 points: below 0 it puts the page's content past the "
                                           "paper's edge.")
                                .arg(QLatin1String(margins[i].second), Points(marginValues[i])));
    }
  }

  // The sections a page stacks, each at its own height: the only page (header, summary, remit)
  // and the first of several (header, footer) must fit the page's height; a footer drawn below
  // the summary on the last page (no remit) must end on the paper.
  const qint64 header = HeightOf(t, "Header"), summary = HeightOf(t, "Summary"), remit = HeightOf(t, "Remit"),
               footer = HeightOf(t, "Footer"), subheader = HeightOf(t, "Subheader");
  // The tallest stack decides. With header 100, summary 50, remit 200, footer 40 and subheader 60
  // the three are 350, 140 and 100, so 350 is held against the page's height.
  const qint64 stacked = std::max({header + summary + remit, header + footer, subheader + footer});
  // A height of 0 or less is already reported above and would only blame the sections as well. A
  // stack exactly as high as the page fits.
  if (t.attHeight > 0 && stacked > t.attHeight) {
    add(Problem::Where::Sections, QStringLiteral("The page's sections are %1 points high together, more than the "
                                                 "page's height of %2 points: the lowest of them fall off the paper.")
                                      .arg(Points(stacked), Points(t.attHeight)));
  } else if (t.hasSummary && t.hasFooter && !t.hasRemit && footer > t.attBottomMargin) {
    // Tried only when the stacks gave no problem, so Sections is reported at most once. A footer
    // of 50 over a bottom margin of 36 ends here; one of 36 just fits.
    add(Problem::Where::Sections, QStringLiteral("The footer, %1 points high, is printed below the summary on the last "
                                                 "page and does not fit in the bottom margin of %2 points there.")
                                      .arg(Points(footer), Points(t.attBottomMargin)));
  }

  // Every element on the paper across: from the paper's left edge to its right one.
  const qint64 paperWidth = qint64{t.attLeftMargin} + t.attWidth + t.attRightMargin;
  for (const auto& [key, group] : t.SectionElements.Entries()) {
    // Value would throw for a group whose section has no attributes, so it is passed over, as is a
    // null group.
    if (!group || !t.SectionAttributes.HasKey(key)) continue;
    const TemplateSection& section = t.SectionAttributes.Value(key);
    const bool atTop = key == QLatin1String("Header") || key == QLatin1String("Subheader");
    // A section's full-width lines and its room run to its right edge.
    const qint64 sectionRight = qint64{t.attLeftMargin} + section.left + section.width;
    // With side margins of 36 and a width of 540 the paper is 612 wide; a section at left 0 and
    // 600 wide ends at 636, so 24 is reported.
    if (sectionRight > paperWidth) {
      add(Problem::Where::SectionWidth,
          QStringLiteral("The %1 reaches %2 points past the paper's right edge (the page is %3 points wide with its "
                         "margins); make it narrower or widen the page.")
              .arg(key, Points(sectionRight - paperWidth), Points(paperWidth)));
    }
    for (int i = 0; i < group->Count(); ++i) {
      const platform::Object2D& shape = *group->Item(i);
      if (SpansItsSection(shape)) continue;
      const auto* rect = dynamic_cast<const platform::RectShape*>(&shape);
      const qint64 left = qint64{t.attLeftMargin} + section.left + Object2DExtensions::Left(shape);
      // A shape that is not a RectShape adds no width and is judged by its left edge alone.
      const qint64 right = left + (rect ? qint64(rect->Width) : 0);
      // An element may reach up into the top margin: with a margin of 36 a Top of -30 passes,
      // while -40 lies 4 above the paper.
      const qint64 top = qint64{t.attTopMargin} + Object2DExtensions::Top(shape);
      const QString name = ElementName(shape) + QStringLiteral(" in the ") + key;
      if (left < 0) {
        // The numbers go into the sentence before the name is put in front, so a "%1" in a field's
        // own text stays as it is. The chain gives an element one problem at most.
        add(Problem::Where::Element,
            name + QStringLiteral(" begins %1 points left of the paper's edge and is not printed whole; move it right.")
                       .arg(Points(-left)),
            &shape, key);
      } else if (right > paperWidth) {
        add(Problem::Where::Element,
            name + QStringLiteral(" reaches %1 points past the paper's right edge (the page is %2 points wide with its "
                                  "margins) and is not printed whole; move it left, make it narrower or widen the page.")
                       .arg(Points(right - paperWidth), Points(paperWidth)),
            &shape, key);
      } else if (atTop && top < 0) {
        add(Problem::Where::Element,
            name + QStringLiteral(" begins %1 points above the paper's edge and is not printed whole; move it down.")
                       .arg(Points(-top)),
            &shape, key);
      }
    }
  }
  return problems;
}

}  // namespace PageCheck
