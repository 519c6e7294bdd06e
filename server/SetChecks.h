// The upgrade checks of an account set (tables, indexes, triggers an earlier build lacks), run once
// per set in this server rather than at every connection's opening: the first connection to open
// a set runs them; those that open it meanwhile wait for that run and then skip it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace qz::server {

class SetChecks {
public:
    // Runs `check` unless it passed for `set` before; a check that threw is run by the next caller.
    void once(const std::string& set, const std::function<void()>& check);
    // The next opening of `set`, and of every key "<set>|...", runs the checks again.
    void forget(const std::string& set);

private:
    struct Entry {
        std::mutex turn;
        bool passed = false;
    };
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<Entry>> entries_;
};

}  // namespace qz::server
