#pragma once
// The catalogue setup window over one record class: the window's record list (HeadPtr and
// each record's NextPtr, a created record first) and where each value lives in the record.
#include "app/SharedLibrary.h"
#include "frame/WindowFactory.h"
#include "frame/WindowList.h"
#include "windows/setup/CatalogueSetup.h"

#include <memory>

template <class R>
struct SetupFields {
  int R::* id;
  QString R::* name;
  double R::* amount;             // the amount, or the percentage of a rate kind
  double R::* flat = nullptr;     // the flat amount of a rate kind
  QString R::* sku = nullptr;
  QString R::* defaultFlg = nullptr;
  QString R::* shippingFlg = nullptr;
};

template <class R>
class CatalogueSetupOf : public CatalogueSetup {
public:
  CatalogueSetupOf(SetupDescriptor descriptor, SetupFields<R> fields)
      : CatalogueSetup(std::move(descriptor), fields.flat != nullptr), f_(fields) {}

  // Each changed record is saved on its own: one that cannot be saved is reported and the
  // others are still written.
  void SaveChanged() override {
    for (R* record = HeadPtr.get(); record; record = record->NextPtr.get()) {
      if (record->Changed && !record->Save())
        SharedLibrary::MyMsgBox(QStringLiteral("Count not save changes to: ") + record->*f_.name);
    }
  }

  std::unique_ptr<R> HeadPtr;

protected:
  void ReadAll() override { HeadPtr = R::GetAll(); }

  void ForEachRecord(const std::function<void(const SetupValues&)>& visit) const override {
    for (const R* record = HeadPtr.get(); record; record = record->NextPtr.get()) visit(ValuesOf(*record));
  }

  std::optional<SetupValues> Find(int id) const override {
    const R* record = Locate(id);
    if (!record) return std::nullopt;
    return ValuesOf(*record);
  }

  bool Update(const SetupValues& values) override {
    R* record = Locate(values.id);
    if (!record) return false;
    Assign(*record, values);
    record->Changed = true;
    return true;
  }

  bool MarkChanged(int id) override {
    R* record = Locate(id);
    if (record) record->Changed = true;
    return record != nullptr;
  }

  int NextIdentifier() override { return R().GetNextSequence(); }

  bool CreateRecord(const SetupValues& values) override {
    auto record = std::make_unique<R>();
    (*record).*f_.id = values.id;
    Assign(*record, values);
    record->Changed = false;
    if (!record->Create()) return false;
    record->NextPtr = std::move(HeadPtr);
    HeadPtr = std::move(record);
    return true;
  }

  std::optional<bool> InUse(int id) override { return R().UsedCheck(id); }

  bool DeleteRecord(int id) override { return R().Delete(id); }

  bool Unlink(int id) override {
    std::unique_ptr<R>* link = &HeadPtr;
    while (*link && (**link).*f_.id != id) link = &(*link)->NextPtr;
    if (!*link) return false;
    std::unique_ptr<R> gone = std::move(*link);
    *link = std::move(gone->NextPtr);
    return true;
  }

private:
  R* Locate(int id) const {
    R* record = HeadPtr.get();
    while (record && record->*f_.id != id) record = record->NextPtr.get();
    return record;
  }

  SetupValues ValuesOf(const R& record) const {
    SetupValues values;
    values.id = record.*f_.id;
    values.name = record.*f_.name;
    values.amount = record.*f_.amount;
    if (f_.flat) values.flat = record.*f_.flat;
    if (f_.sku) values.sku = record.*f_.sku;
    if (f_.defaultFlg) values.defaultFlg = record.*f_.defaultFlg;
    if (f_.shippingFlg) values.shippingFlg = record.*f_.shippingFlg;
    values.activeFlg = record.ActiveFlg;
    return values;
  }

  void Assign(R& record, const SetupValues& values) const {
    record.*f_.name = values.name;
    record.*f_.amount = values.amount;
    if (f_.flat) record.*f_.flat = values.flat;
    if (f_.sku) record.*f_.sku = values.sku;
    if (f_.defaultFlg) record.*f_.defaultFlg = values.defaultFlg;
    if (f_.shippingFlg) record.*f_.shippingFlg = values.shippingFlg;
    record.ActiveFlg = values.activeFlg;
  }

  SetupFields<R> f_;
};

// Registers the command that opens window W: at most one W is open; the command shows and
// raises it, or builds a new one that reads the catalogue afresh.
template <class W>
bool RegisterSetupWindow(const char* command) {
  WindowFactory::Register(QString::fromLatin1(command), [] {
    for (int i = 0; i < WindowList::WindowCount(); ++i) {
      if (auto* open = dynamic_cast<W*>(WindowList::Window(i))) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
      }
    }
    WindowFactory::Open<W>();
  });
  return true;
}
