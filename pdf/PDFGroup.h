#pragma once
// Content objects drawn as one unit: the members are placed in the group's own coordinates,
// whose origin is the group's top-left corner, and the whole group turns and scales about its
// points. Groups nest; a group must not contain itself.
#include "pdf/PDFContentBase.h"

#include <memory>
#include <vector>

class PDFGroup : public PDFContentBase {
public:
  PDFGroup() = default;

  void Append(std::shared_ptr<PDFPageContentObject> member) { mContents.push_back(std::move(member)); }
  // Index Count appends; out of range otherwise.
  void Insert(int index, std::shared_ptr<PDFPageContentObject> member);
  std::shared_ptr<PDFPageContentObject> Item(int index) const;
  void Remove(int index);
  // Removes the first entry that is this very object; nothing when it is not a member.
  void Remove(const std::shared_ptr<PDFPageContentObject>& member);
  int Count() const { return static_cast<int>(mContents.size()); }
  int _TextDirectionBalance() const override;

  // The colour space all members share, or -1 when the group is empty or mixed.
  int ColorSpace() const override;
  // Sets every present member's colour space; the group stores nothing itself.
  void SetColorSpace(int colorSpace) override;

  // The origin in the parent's top-left coordinates (the page's, or the enclosing group's).
  double Left = 0;
  double Top = 0;

protected:
  void Event_AddObjects(PDFObjectList& objects, PDFResourcesDictionary& resources, bool embedFonts) override;
  void Event_AdjustLeftEvent(double amount) override;
  void Event_AdjustTopEvent(double amount) override;
  std::shared_ptr<PDFVector> Event_GetPointTopLeft() override;
  std::shared_ptr<PDFVector> Event_GetPointTopRight() override;
  std::shared_ptr<PDFVector> Event_GetPointCenter() override;
  std::shared_ptr<PDFVector> Event_GetPointBottomRight() override;
  std::shared_ptr<PDFVector> Event_GetPointBottomLeft() override;
  QByteArray Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>& xobjects, double visibleHeight,
                              PDFGraphicsState& state) override;
  // The largest right (bottom) edge of a member from the group's origin, never below 0.
  double Event_GetObjectWidth() override;
  double Event_GetObjectHeight() override;
  double Event_GetObjectLeft() override { return Left; }
  double Event_GetObjectTop() override { return Top; }

  // A subclass that does the work itself answers True and the group skips its own.
  virtual bool SubOverrideAddObjects(PDFObjectList&, PDFResourcesDictionary&, bool) { return false; }
  virtual bool SubOverrideAdjustLeft(double) { return false; }
  virtual bool SubOverrideAdjustTop(double) { return false; }
  virtual bool SubOverrideGetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>&, double, PDFGraphicsState&,
                                     QByteArray&) {
    return false;
  }

  std::vector<std::shared_ptr<PDFPageContentObject>> mContents;

private:
  PDFPageContentObject& Member(size_t index) const;
  // The largest start plus extent of a member, or 0.
  double FarthestEdge(double (PDFPageContentObject::*start)(), double (PDFPageContentObject::*extent)());
};
