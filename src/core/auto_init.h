#pragma once

namespace corvane {

// A start-up service. A subsystem derives from it and makes one static object per
// service; run_main starts the services in ascending priority (among equal priorities
// the one registered last first) and stops them in reverse.
class auto_init {
public:
    // name may be null (the service then starts and stops without a log line); it is
    // not copied, so it must outlive the object.
    auto_init(const char* name, int priority);
    auto_init(const auto_init&) = delete;
    auto_init& operator=(const auto_init&) = delete;
    virtual ~auto_init();

    virtual void initialize() {}
    virtual void uninitialize() {}

private:
    friend class auto_initializer;

    auto_init* next = nullptr;
    int priority;
    const char* name;
};

// Starts every pending service while it is being made and stops every started one when
// it goes. When a service fails to start, those started before it are stopped, in
// reverse, before the failure passes on.
class auto_initializer {
public:
    auto_initializer();
    ~auto_initializer();
    auto_initializer(const auto_initializer&) = delete;
    auto_initializer& operator=(const auto_initializer&) = delete;

private:
    static void stop_all() noexcept;
};

} // namespace corvane
