#pragma once
// Invoices drawn from a template: one document per invoice copy, its entries as the body's
// rows, and the words of the invoice, its customer, project and entries in field and
// barcode texts. The paper, preview and e-mail outputs derive from it.
#include "templates/Template.h"

#include <memory>

class Customer;
class Entry;
class Invoice;
class Project;

class InvoiceTemplate : public Template {
public:
  // Starts a document for the invoice on the current surface (opened by the output); false,
  // after a message, when it would take more than TemplateValues::kMaxPages pages. The invoice
  // is kept until the next one.
  virtual bool NewInvoice(std::shared_ptr<Invoice> invoice);
  virtual void EndInvoice();

protected:
  void AddTemplateWords(const QString& text, TemplateWords& words) override;
  void AddRowWords(TemplateWords& words) override;
  void AddDocumentWords(TemplateWords& words) override;
  void PrintEntryData(const platform::XmlNode& entry, int bodyTop) override;

  bool HasRow() const override { return CurrEntry != nullptr; }
  const void* RowKey() const override { return CurrEntry; }
  void NextRow() override;
  std::function<void()> KeepRowCursor() override;

  std::shared_ptr<Project> CurrProj;
  std::shared_ptr<Invoice> CurrInvoice;
  std::shared_ptr<Customer> CurrCust;
  // The next row to draw; held by CurrInvoice's entry list.
  Entry* CurrEntry = nullptr;

private:
  QString DocumentName() const override;
  void AddEntryWords(TemplateWords& words) const;
  void AddProjectWords(TemplateWords& words) const;
  void AddInvoiceWords(TemplateWords& words) const;
  // contacts: the billing and shipping contacts' words with their values (else empty);
  // customFields: the customer's custom field words.
  void AddCustomerWords(TemplateWords& words, bool contacts, bool customFields) const;
};
