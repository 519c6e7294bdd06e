// A map of bounded size that forgets its least recently used entries first.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qz::db {

template <class V>
class LruCache {
public:
    explicit LruCache(std::size_t capacity) : capacity_(capacity) {}

    std::size_t size() const { return index_.size(); }

    // The value under key, now the most recently used; null when there is none.
    V* find(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->second;
    }

    // Removes and answers the value under key; false when there is none.
    bool take(const std::string& key, V& out) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        out = std::move(it->second->second);
        order_.erase(it->second);
        index_.erase(it);
        return true;
    }

    // Stores value under key (which must not be there yet); the values pushed out go to evicted.
    void put(std::string key, V value, std::vector<V>& evicted) {
        order_.emplace_front(key, std::move(value));
        index_.emplace(std::move(key), order_.begin());
        while (index_.size() > capacity_) {
            evicted.push_back(std::move(order_.back().second));
            index_.erase(order_.back().first);
            order_.pop_back();
        }
    }

    template <class Pred>
    void eraseIf(Pred pred, std::vector<V>& erased) {
        for (auto it = order_.begin(); it != order_.end();) {
            if (pred(it->second)) {
                erased.push_back(std::move(it->second));
                index_.erase(it->first);
                it = order_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void clear(std::vector<V>& erased) {
        eraseIf([](const V&) { return true; }, erased);
    }

private:
    std::size_t capacity_;
    std::list<std::pair<std::string, V>> order_;  // most recently used first
    std::unordered_map<std::string, typename std::list<std::pair<std::string, V>>::iterator> index_;
};

}  // namespace qz::db
