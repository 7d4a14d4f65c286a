#pragma once
// A named percentage or fixed-amount discount of one customer; one of them may be the default.
#include "records/CustomerChild.h"

class Discount : public CustomerChild<Discount> {
public:
  // The customer's discounts in order of their descriptions; nil when there is none.
  static std::unique_ptr<Discount> GetAll(const QString& customerNumber, bool* failed = nullptr) {
    return ListForCustomer(customerNumber, failed);
  }
  // Fills the discount from its row; a missing row is reported ("Discount with ID 7 was not
  // found") and leaves the fields as they were.
  bool Load(int id, const std::shared_ptr<ConnectionController>& controller);
  // Whether an entry refers to the discount (also false when that could not be read: reported).
  static bool BeingUsed(int id);

  int DiscountID = 0;
  QString CustomerID;
  QString Description;
  QString DefaultFlg;  // "Y" marks the customer's default discount
  double Percentage = 0;
  double FixedAmount = 0;
  QString ActiveFlg;

  static const CustomerChildTable<Discount>& Table();
};
