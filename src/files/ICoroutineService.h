// Runs frame tasks on behalf of a plain object that has no scene object of its own: the
// hub lends itself to the downloader, so downloads run on the hub and outlive scene loads.
// Main thread only.
#pragma once

#include "platform/engine/Task.h"
#include "platform/engine/TaskScheduler.h"

class ICoroutineService {
public:
    virtual ~ICoroutineService() = default;
    // Starts `routine` on the runner's object and returns its handle (empty if refused).
    virtual engine::TaskHandle StartCoroutine(engine::Task routine) = 0;
    virtual void StopCoroutine(engine::TaskHandle routine) = 0;
};
