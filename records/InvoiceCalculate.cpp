#include "records/Invoice.h"

#include "app/SharedLibrary.h"
#include "app/Prefs.h"
#include "platform/EventLoop.h"
#include "records/Customer.h"
#include "records/Discount.h"
#include "records/Entry.h"
#include "records/EntrySupport.h"
#include "records/Project.h"
#include "records/Tax.h"

namespace {

// One field of every entry added up in list order, each as the cents its line prints: an
// amount stored before amounts were kept to the cent still adds up to what is shown.
double Sum(const Entry* head, double Entry::* field) {
  double sum = 0;
  for (const Entry* entry = head; entry; entry = entry->NextPtr.get()) {
    sum += SharedLibrary::RoundToCent(entry->*field);
    platform::YieldToEventLoop();
  }
  return SharedLibrary::RoundToCent(sum);
}

int DueDays() {
  return SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceInteger(QStringLiteral("due days")) : 30;
}

}  // namespace

void Invoice::CalculateNewInvoice(std::unique_ptr<Entry> entries, std::shared_ptr<Customer> customer,
                                  std::shared_ptr<Project> project, bool consume, double previousBalance,
                                  EntrySupport* records) {
  if (project) {
    ProjectID = project->ProjectID;
    Proj = std::move(project);
  }
  CalculateNewInvoice(std::move(entries), std::move(customer), consume, previousBalance, records);
}

void Invoice::CalculateNewInvoice(std::unique_ptr<Entry> entries, std::shared_ptr<Customer> customer, bool consume,
                                  double previousBalance, EntrySupport* records) {
  EntryHeadPtr = std::move(entries);
  Cust = std::move(customer);
  InvoiceID = GetNextSequence(consume);
  CustomerID = Cust ? Cust->CustomerID : QString();

  PrintDate = platform::Date::Now();
  DueDate = PrintDate;
  DueDate->SetDay(DueDate->Day() + DueDays());  // carries over month and year ends

  TotalPrevious = SharedLibrary::RoundToCent(previousBalance);
  TotalCurrent = TotalTax = TotalShip = TotalDisc = TotalSub = TotalFinal = 0;
  EntryCount = 0;
  UploadedFlg = QStringLiteral("N");
  for (Entry* entry = EntryHeadPtr.get(); entry; entry = entry->NextPtr.get()) {
    entry->TotalsToCents();
    ++EntryCount;
    platform::YieldToEventLoop();
  }

  TaxPtr = records ? records->Taxes() : std::shared_ptr<Tax>(Tax::GetAll());
  DiscountPtr = records ? records->Discounts(CustomerID) : std::shared_ptr<Discount>(Discount::GetAll(CustomerID));

  // Each total in this order, and the final one grouped left to right as written.
  TotalCurrent = Sum(EntryHeadPtr.get(), &Entry::EntryTotal);
  TotalSub = SharedLibrary::RoundToCent(TotalPrevious + TotalCurrent);
  TotalDisc = Sum(EntryHeadPtr.get(), &Entry::DiscountTotal);
  TotalShip = Sum(EntryHeadPtr.get(), &Entry::ShippingCharge);
  TotalTax = Sum(EntryHeadPtr.get(), &Entry::TaxTotal);
  TotalFinal = SharedLibrary::RoundToCent(TotalCurrent + TotalPrevious + TotalDisc + TotalShip + TotalTax);

  // The previous balance heads the list after the sums: it reaches the totals only through
  // TotalPrevious, and it is not counted as a billed entry.
  if (TotalPrevious != 0) PrependPreviousBalance();
}

void Invoice::PrependPreviousBalance() {
  auto previous = std::make_unique<Entry>();
  previous->Description = QStringLiteral("Previous Balance");
  previous->EntryTotal = TotalPrevious;
  previous->FinalTotal = TotalPrevious;
  previous->NextPtr = std::move(EntryHeadPtr);
  EntryHeadPtr = std::move(previous);
}
