#pragma once
// The graphics state of one page's content, so that a state operator whose value is already in
// force on the page is left out of the content stream. Push and Pop pair with the "q" and "Q"
// they answer, so after a "Q" the mirror holds what a reader restores there.
#include <QByteArray>
#include <QHash>
#include <vector>

// The state entries; every writer of state operators uses exactly these keys.
namespace PDFStateKey {
constexpr int StrokeColor = 1;
constexpr int FillColor = 2;
constexpr int DashPattern = 3;
constexpr int LineJoin = 4;
constexpr int LineCap = 5;
constexpr int TextFont = 6;
constexpr int CharacterSpacing = 7;
constexpr int WordSpacing = 8;
constexpr int TextRenderingMode = 9;
constexpr int TextLeading = 10;
constexpr int LineWidth = 11;
}  // namespace PDFStateKey

class PDFGraphicsState {
public:
  using State = QHash<int, QByteArray>;

  PDFGraphicsState() : mStack(1) {}

  // Saves the current state; answers "q" without separator.
  QByteArray Push();
  // Restores the state of the matching Push; answers "Q". The page's base state is never
  // dropped.
  QByteArray Pop();
  // "" when the current state holds the same text under the key (letter case ignored);
  // otherwise records the text as given and answers it trimmed, followed by one blank.
  QByteArray Process(const QByteArray& code, int key);
  State& CurrentState() { return mStack.back(); }
  // The page's letters are mostly right to left (PDFTextOrder::DirectionBalance below 0).
  bool RightToLeftPage = false;

protected:
  std::vector<State> mStack;
};
