// The classes a connection can name by ProgID, compared ignoring case.
#pragma once

#include <string_view>

#include "server/ServerContext.h"
#include "server/ServerObject.h"

namespace qz::server {

struct ServerClass {
    std::string_view progId;
    std::string_view classId;
    std::string_view description;
};

inline constexpr ServerClass kServerClasses[] = {
    {"XeuS.datas", "{7EC66AE4-5977-11D4-927E-0000210072AB}", "XeuS Object"},
    {"XeuS.DatasBb", "{129E7A02-80EC-11D4-927E-0000210072AB}", "DatasBb Object"},
};

// The factory the transport calls for each new connection.
ObjectFactory makeObjectFactory(ServerContext& context);

}  // namespace qz::server
