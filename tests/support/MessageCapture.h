// A recorder in place of the message-box sink for as long as it lives.
#pragma once

#include <QString>
#include <QStringList>

#include <type_traits>
#include <utility>
#include <vector>

#include "client/core/MessageSink.h"

namespace qz::testing {

// Records every message box instead of showing it and gives `answer`. With Entry = QString it
// keeps the texts; with Entry = MessageBoxRequest the whole requests (caption, buttons, icon).
template <class Entry>
class BasicMessageCapture {
public:
    using List = std::conditional_t<std::is_same_v<Entry, QString>, QStringList, std::vector<Entry>>;

    BasicMessageCapture()
        : previous_(client::SetMessageBoxSink([this](const client::MessageBoxRequest& r) {
              if constexpr (std::is_same_v<Entry, QString>)
                  shown << r.text;
              else
                  shown.push_back(r);
              return answer;
          })) {}
    ~BasicMessageCapture() { client::SetMessageBoxSink(std::move(previous_)); }
    BasicMessageCapture(const BasicMessageCapture&) = delete;
    BasicMessageCapture& operator=(const BasicMessageCapture&) = delete;

    List shown;
    client::MsgAnswer answer = client::MsgAnswer::Ok;

private:
    client::MessageBoxSink previous_;
};

using MessageCapture = BasicMessageCapture<QString>;
using MessageRequestCapture = BasicMessageCapture<client::MessageBoxRequest>;

}  // namespace qz::testing
