#pragma once
// Builds a list through NextPtr by appending at its tail, for lists whose records do not
// come one per row (BuildList in RecordColumns.h serves those that do).
#include <memory>

template <class R>
class ListTail {
public:
  void Append(std::unique_ptr<R> record) {
    R* added = record.get();
    (tail_ ? tail_->NextPtr : head_) = std::move(record);
    tail_ = added;
  }
  R* Last() const { return tail_; }
  std::unique_ptr<R> Take() {
    tail_ = nullptr;
    return std::move(head_);
  }

private:
  std::unique_ptr<R> head_;
  R* tail_ = nullptr;
};
