#pragma once
// Whether everything of a template lies on its page: a page with a size, no margin below 0,
// sections that fit the page's height and no element past the paper's edge. The editor refuses
// to save a template that fails, and every output names what fails in a template it was given
// (a file edited by hand), since that part cannot print.
#include <QString>
#include <vector>

class Template;
namespace platform {
class Object2D;
}

namespace PageCheck {

struct Problem {
  // What to change: one of the page's fields, the sections' heights, a section's width (or
  // the page's), or an element.
  enum class Where { Width, Height, TopMargin, BottomMargin, LeftMargin, RightMargin, Sections, SectionWidth, Element };
  Where where;
  const platform::Object2D* element = nullptr;  // for Where::Element
  QString section;                              // the element's section key
  QString text;                                 // the reason, as a sentence
};

// Every problem of the template's page and elements as they stand now (the editor's edits
// included), page first, then the sections, then the elements in file order.
std::vector<Problem> OffPage(const Template& t);

}  // namespace PageCheck
