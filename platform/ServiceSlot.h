#pragma once
// The replaceable-service pattern shared by the dialog services: one current instance,
// swapped by tests for scripted doubles and restored to the default with an empty pointer.
#include <memory>
#include <mutex>

namespace platform {

template <class Service, class Default>
class ServiceSlot {
public:
  Service& Current() {
    std::lock_guard lock(mutex_);
    if (!service_) service_ = std::make_shared<Default>();
    return *service_;
  }
  std::shared_ptr<Service> Install(std::shared_ptr<Service> service) {
    std::lock_guard lock(mutex_);
    auto previous = service_ ? service_ : std::make_shared<Default>();
    service_ = service ? std::move(service) : std::make_shared<Default>();
    return previous;
  }

private:
  std::mutex mutex_;
  std::shared_ptr<Service> service_;
};

}  // namespace platform
