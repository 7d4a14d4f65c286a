/*
 * Receives the public calls of page content and passes them to protected virtual Event_ hooks, so
 * a subclass overrides the hooks and leaves the public methods alone. Rotation, scale and colour
 * space are only stored here; applying them to the written code is up to the hooks.
 */
#pragma once
// The one implementation of the content-object protocol: it keeps the settings every content
// object shares (rotation and scale about a point, colour space) and forwards each geometric
// question and both writing passes to a hook. A hook that a class leaves alone answers nothing,
// 0, no point or the empty text.
#include "pdf/PDFPageContentObject.h"

class PDFContentBase : public PDFPageContentObject {
public:
  // The state goes on by reference, so what a hook records in it is still there for whatever is
  // written next with the same state.
  QByteArray _GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>& xobjects, double visibleHeight,
                         PDFGraphicsState& state) override {
    return Event_GetPDFCode(xobjects, visibleHeight, state);
  }
  void _AddObjects(PDFObjectList& objects, PDFResourcesDictionary& resources, bool embedFonts) override {
    Event_AddObjects(objects, resources, embedFonts);
  }
  // The amount goes to the hook unchanged; a subclass without that hook silently stays where it
  // is.
  void AdjustTop(double amount) override { Event_AdjustTopEvent(amount); }
  void AdjustLeft(double amount) override { Event_AdjustLeftEvent(amount); }
  double Rotation() const override { return mRotation; }
  // Kept as given, without reduction to one turn: 450 reads back as 450.
  void SetRotation(double rotation) override { mRotation = rotation; }
  int ColorSpace() const override { return mColorSpace; }
  // Any number is accepted here, but PDFUtil::GetColorString returns no operands for one that is
  // neither RGB nor CMYK.
  void SetColorSpace(int colorSpace) override { mColorSpace = colorSpace; }
  std::shared_ptr<PDFVector> PointOfRotation() const override { return mPointOfRotation; }
  // The point is shared with the caller, so a later change of its coordinates is seen here too.
  // Null is accepted and reads back as null.
  void SetPointOfRotation(std::shared_ptr<PDFVector> point) override { mPointOfRotation = std::move(point); }
  // This and the other point getters return null when the subclass does not override the matching
  // hook, so test the result before using it.
  std::shared_ptr<PDFVector> GetTopRightPoint() override { return Event_GetPointTopRight(); }
  std::shared_ptr<PDFVector> GetTopLeftPoint() override { return Event_GetPointTopLeft(); }
  std::shared_ptr<PDFVector> GetCenterPoint() override { return Event_GetPointCenter(); }
  std::shared_ptr<PDFVector> GetBottomLeftPoint() override { return Event_GetPointBottomLeft(); }
  std::shared_ptr<PDFVector> GetBottomRightPoint() override { return Event_GetPointBottomRight(); }
  std::shared_ptr<PDFVector> Scale() const override { return mScale; }
  // Null replaces the default of 1 by 1, so code that reads the scale cannot count on an object
  // being there.
  void SetScale(std::shared_ptr<PDFVector> scale) override { mScale = std::move(scale); }
  std::shared_ptr<PDFVector> PointOfScale() const override { return mPointOfScale; }
  void SetPointOfScale(std::shared_ptr<PDFVector> point) override { mPointOfScale = std::move(point); }
  // Runs only the hook; the rotation and scale points held here stay set.
  void _ClearReferences() override { Event_ClearReferences(); }
  double GetWidth() override { return Event_GetObjectWidth(); }
  double GetHeight() override { return Event_GetObjectHeight(); }
  double GetLeft() override { return Event_GetObjectLeft(); }
  double GetTop() override { return Event_GetObjectTop(); }

protected:
  // Protected, so the class can serve only as a base.
  PDFContentBase() = default;

  virtual void Event_AddObjects(PDFObjectList&, PDFResourcesDictionary&, bool) {}
  virtual void Event_AdjustLeftEvent(double) {}
  virtual void Event_AdjustTopEvent(double) {}
  virtual std::shared_ptr<PDFVector> Event_GetPointTopRight() { return nullptr; }
  virtual std::shared_ptr<PDFVector> Event_GetPointTopLeft() { return nullptr; }
  virtual std::shared_ptr<PDFVector> Event_GetPointBottomLeft() { return nullptr; }
  virtual std::shared_ptr<PDFVector> Event_GetPointBottomRight() { return nullptr; }
  virtual std::shared_ptr<PDFVector> Event_GetPointCenter() { return nullptr; }
  virtual QByteArray Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>&, double, PDFGraphicsState&) {
    return {};
  }
  virtual void Event_ClearReferences() {}
  virtual double Event_GetObjectHeight() { return 0; }
  virtual double Event_GetObjectWidth() { return 0; }
  virtual double Event_GetObjectLeft() { return 0; }
  virtual double Event_GetObjectTop() { return 0; }

  double mRotation = 0;
  int mColorSpace = PDFColorSpace::RGB;
  // Null until a caller sets it, unlike the scale, which starts with a value.
  std::shared_ptr<PDFVector> mPointOfRotation;
  // A factor of 1 each way leaves the size as it is. Each object makes its own vector, so changing
  // one object's default scale in place does not reach another.
  std::shared_ptr<PDFVector> mScale = std::make_shared<PDFVector>(1, 1);
  std::shared_ptr<PDFVector> mPointOfScale;
};
