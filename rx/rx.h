#pragma once

// The reactive layer: subjects, observables with their operators, subscribers and
// subscriptions, and the event-loop and run-loop schedulers.

#include "rx/composite_subscription.h"
#include "rx/event_loop.h"
#include "rx/observable.h"
#include "rx/run_loop.h"
#include "rx/scheduler.h"
#include "rx/subject.h"
#include "rx/subscriber.h"
