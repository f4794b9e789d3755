#pragma once

#include "rx/observable.h"
#include "rx/subscriber.h"

#include <QObject>

#include <exception>
#include <memory>
#include <type_traits>

namespace rxqt::signal {

// A stream of the emissions of a signal without arguments: each subscription receives 0, 1,
// 2, … one value per emission, on the emitting thread, and completes when the sender is
// destroyed. Unsubscribing disconnects.
template <class Sender, class Declaring>
  requires std::is_base_of_v<QObject, Declaring> && std::is_base_of_v<Declaring, Sender>
rxcpp::observable<long> from_signal(const Sender* sender, void (Declaring::*signal)()) {
  return rxcpp::observable<>::create<long>([sender, signal](rxcpp::subscriber<long> out) {
    try {
      auto emitted = QObject::connect(
          sender, signal, sender, [out, count = 0L]() mutable { out.on_next(count++); },
          Qt::DirectConnection);
      auto destroyed = QObject::connect(sender, &QObject::destroyed, [out] { out.on_completed(); });
      out.add([emitted, destroyed] {
        QObject::disconnect(emitted);
        QObject::disconnect(destroyed);
      });
    } catch (...) {
      out.on_error(std::current_exception());
    }
  });
}

}  // namespace rxqt::signal
