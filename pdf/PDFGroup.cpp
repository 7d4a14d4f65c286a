/*
 * Keeps an ordered list of content objects and answers the base class's events for them as one
 * unit. Its output is one block between "q" and "Q": a transform for origin, rotation and scale,
 * then the members in list order, so later members paint over earlier ones. Width and height are
 * measured from the members on each request, and the corner and centre points build on them.
 * Methods that need a real object go through Member, which throws on a null entry.
 */
#include "pdf/PDFGroup.h"

#include "pdf/PDFGraphicsState.h"
#include "pdf/PDFTransform.h"
#include "pdf/PDFUtil.h"
#include "platform/EventLoop.h"
#include "platform/Failures.h"

#include <algorithm>

namespace {
void CheckIndex(int index, int limit) {
  // The limit itself is allowed: Insert passes Count so that appending works, while Item and
  // Remove pass Count - 1, which rejects every index of an empty group.
  if (index < 0 || index > limit) throw platform::OutOfBoundsException("PDFGroup: index out of range");
}
}  // namespace

PDFPageContentObject& PDFGroup::Member(size_t index) const {
  if (!mContents[index]) throw platform::NilObjectException("PDFGroup: nil member");
  return *mContents[index];
}

void PDFGroup::Insert(int index, std::shared_ptr<PDFPageContentObject> member) {
  CheckIndex(index, Count());
  mContents.insert(mContents.begin() + index, std::move(member));
}

std::shared_ptr<PDFPageContentObject> PDFGroup::Item(int index) const {
  CheckIndex(index, Count() - 1);
  return mContents[index];
}

void PDFGroup::Remove(int index) {
  CheckIndex(index, Count() - 1);
  mContents.erase(mContents.begin() + index);
}

void PDFGroup::Remove(const std::shared_ptr<PDFPageContentObject>& member) {
  const auto found = std::find(mContents.begin(), mContents.end(), member);
  if (found != mContents.end()) Remove(static_cast<int>(found - mContents.begin()));
}

int PDFGroup::ColorSpace() const {
  if (mContents.empty()) return -1;
  const int first = Member(0).ColorSpace();
  for (size_t i = 0; i < mContents.size(); ++i) {
    // A nested group that is empty or mixed reports -1, and that carries upwards: either it
    // differs from its neighbours or all of them are -1.
    if (Member(i).ColorSpace() != first) return -1;
    platform::YieldToEventLoop();
  }
  return first;
}

void PDFGroup::SetColorSpace(int colorSpace) {
  for (size_t i = 0; i < mContents.size(); ++i) {
    Member(i).SetColorSpace(colorSpace);
    platform::YieldToEventLoop();
  }
}

void PDFGroup::Event_AddObjects(PDFObjectList& objects, PDFResourcesDictionary& resources, bool embedFonts) {
  if (SubOverrideAddObjects(objects, resources, embedFonts)) return;
  for (size_t i = 0; i < mContents.size(); ++i) Member(i)._AddObjects(objects, resources, embedFonts);
}

void PDFGroup::Event_AdjustLeftEvent(double amount) {
  // Only the origin moves. Members are placed relative to it, so they follow without being
  // changed.
  if (!SubOverrideAdjustLeft(amount)) Left += amount;
}

void PDFGroup::Event_AdjustTopEvent(double amount) {
  if (!SubOverrideAdjustTop(amount)) Top += amount;
}

double PDFGroup::FarthestEdge(double (PDFPageContentObject::*start)(), double (PDFPageContentObject::*extent)()) {
  // Distances count from the group's origin, not from the leftmost member: one member at 30 with a
  // width of 10 makes the group 40 wide. A member ending at -5 leaves the edge at 0.
  double edge = 0;
  for (size_t i = 0; i < mContents.size(); ++i) {
    PDFPageContentObject& member = Member(i);
    edge = std::max(edge, (member.*start)() + (member.*extent)());
    platform::YieldToEventLoop();
  }
  return edge;
}

double PDFGroup::Event_GetObjectWidth() {
  return FarthestEdge(&PDFPageContentObject::GetLeft, &PDFPageContentObject::GetWidth);
}

double PDFGroup::Event_GetObjectHeight() {
  return FarthestEdge(&PDFPageContentObject::GetTop, &PDFPageContentObject::GetHeight);
}

std::shared_ptr<PDFVector> PDFGroup::Event_GetPointTopLeft() { return std::make_shared<PDFVector>(Left, Top); }

std::shared_ptr<PDFVector> PDFGroup::Event_GetPointTopRight() {
  return std::make_shared<PDFVector>(Left + GetWidth(), Top);
}

std::shared_ptr<PDFVector> PDFGroup::Event_GetPointCenter() {
  const double width = GetWidth();
  // The point is in the parent's coordinates, as Left and Top are: Left 100 and a width of 40 give
  // an x of 120.
  return std::make_shared<PDFVector>(Left + width / 2, Top + GetHeight() / 2);
}

std::shared_ptr<PDFVector> PDFGroup::Event_GetPointBottomRight() {
  const double width = GetWidth();
  return std::make_shared<PDFVector>(Left + width, Top + GetHeight());
}

std::shared_ptr<PDFVector> PDFGroup::Event_GetPointBottomLeft() {
  return std::make_shared<PDFVector>(Left, Top + GetHeight());
}

QByteArray PDFGroup::Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>& xobjects, double visibleHeight,
                                      PDFGraphicsState& state) {
  QByteArray code;
  if (SubOverrideGetPDFCode(xobjects, visibleHeight, state, code)) return code;
  code = state.Push() + " ";
  std::shared_ptr<PDFVector> rotationPoint = PointOfRotation();
  // Without a point of its own, the group turns, and below also scales, about its centre, which is
  // measured from the members at this moment.
  if (!rotationPoint) rotationPoint = GetCenterPoint();
  std::shared_ptr<PDFVector> scalePoint = PointOfScale();
  if (!scalePoint) scalePoint = GetCenterPoint();
  const PDFVector origin(Left, Top);
  code += PDFUtil::GetTransformCode(&origin, visibleHeight, Rotation(), rotationPoint.get(), Scale().get(),
                                    scalePoint.get(), nullptr) +
          PDFUtil::kLF;
  // Members see visible height 0, so their top-down points land relative to the origin.
  for (size_t i = 0; i < mContents.size(); ++i) {
    code += Member(i)._GetPDFCode(xobjects, 0, state);
    platform::YieldToEventLoop();
  }
  // Pop must follow the last member. It ends the group's transform and puts the state mirror back
  // to what held before the group, so the next object's operators are compared with the right
  // values.
  code += state.Pop() + PDFUtil::kLF;
  return code;
}

int PDFGroup::_TextDirectionBalance() const {
  int balance = 0;
  for (const auto& member : mContents) {
    // Null entries count as 0 here instead of throwing. A nested group adds its own sum, so the
    // whole tree is counted.
    if (member) balance += member->_TextDirectionBalance();
  }
  return balance;
}
