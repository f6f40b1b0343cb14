#pragma once

#include <algorithm>
#include <vector>

namespace testing {

// Puts a double in place of a platform service for as long as the double lives.
// A test whose init() is skipped never runs its cleanup(), so the next init()
// makes its doubles while the old ones still live and only then lets the old
// ones go. A double therefore gives the service back only while it is still the
// one in place, and then to the newest double of the kind that still lives, or
// to the real service: it never clears a service that is not its own.
template <typename Platform> class ServiceSlot
{
public:
    using Service = typename Platform::Service;

    explicit ServiceSlot(Service* service) : m_service(service)
    {
        live().push_back(service);
        Platform::setService(service);
    }

    ~ServiceSlot()
    {
        std::vector<Service*>& l = live();
        l.erase(std::remove(l.begin(), l.end(), m_service), l.end());
        if (Platform::service() == m_service)
            Platform::setService(l.empty() ? nullptr : l.back());
    }

    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;

private:
    static std::vector<Service*>& live()
    {
        static std::vector<Service*> doubles;
        return doubles;
    }

    Service* m_service;
};

} // namespace testing
