// The loadable SQLite extension qzjet: gives any program that loads it (the sqlite3 shell's
// `.load`, sqlite3_load_extension) the collation JET and the jet_ functions of our translated
// statements, so that an account set's files can be checked and queried outside the server.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "server/db/SqlFunctions.h"

// The entry point SQLite derives from the file name qzjet.so.
extern "C" __attribute__((visibility("default"))) int sqlite3_qzjet_init(sqlite3* db, char**,
                                                                        const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    qz::db::registerJetFunctions(db);
    return SQLITE_OK;
}
