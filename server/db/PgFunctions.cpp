/*
 * Builds, as one SQL script of many statements, the PostgreSQL objects that let translated Jet SQL
 * behave as it does on SQLite, and hands the script out through postgresJetLibrary. A DO block
 * creates the case-insensitive ICU collation jet when it is missing, and creates the six domains
 * together only when jet_memo is missing, so a second run leaves them alone. Every function uses
 * CREATE OR REPLACE, so rerunning the script refreshes it. Each function follows the functions its
 * body calls. For example, jet_ts(1.5) adds round(1.5*86400)=129600 seconds to 1899-12-30, and
 * jet_canon then gives "1899-12-31 12:00:00".
 */
#include "server/db/PgFunctions.h"

namespace qz::db {

namespace {

// Dates are kept as SQLite keeps them: canonical text "YYYY-MM-DD[ HH:MM:SS]", so that the order
// of texts is the order of time and both engines read and write the same values. Booleans are 0/1.
// Text columns compare ignoring case (ICU, level 2) and order by jet_sortkey: ASCII letters as
// capitals, every other character by its GBK code (GB18030 for those beyond GBK).
constexpr std::string_view kLibrary = R"SQL(
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_collation WHERE collname = 'jet') THEN
    CREATE COLLATION jet (provider = icu, locale = 'zh-u-ks-level2', deterministic = false);
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_type WHERE typname = 'jet_memo') THEN
    CREATE DOMAIN jet_memo AS text COLLATE jet;
    CREATE DOMAIN jet_boolean AS smallint;
    CREATE DOMAIN jet_currency AS double precision;
    CREATE DOMAIN jet_date AS varchar(19) COLLATE "C";
    CREATE DOMAIN jet_datetime AS varchar(19) COLLATE "C";
    CREATE DOMAIN jet_time AS varchar(8) COLLATE "C";
  END IF;
END $$;

CREATE OR REPLACE FUNCTION jet_sortkey(x text) RETURNS bytea
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  AS $$ SELECT convert_to(upper(x COLLATE "C"), 'GB18030') $$;

CREATE OR REPLACE FUNCTION jet_canon(t timestamp) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  AS $$ SELECT CASE WHEN t::time = time '00:00' THEN to_char(t, 'YYYY-MM-DD')
                    ELSE to_char(t, 'YYYY-MM-DD HH24:MI:SS') END $$;

-- Day serial of the platform (days since 1899-12-30) <-> timestamp, to the second. A text is a
-- day serial, a date (and time) or a time of day; any other text is no date (null).
CREATE OR REPLACE FUNCTION jet_ts(x double precision) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  AS $$ SELECT timestamp '1899-12-30' + make_interval(secs => round(x * 86400)) $$;
CREATE OR REPLACE FUNCTION jet_ts(x text) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  AS $$ SELECT CASE WHEN x COLLATE "C" ~ '^\s*-?[0-9]+(\.[0-9]*)?\s*$' THEN jet_ts(x::double precision)
                    WHEN x COLLATE "C" ~ '^\s*[0-9]{4}([-/])[0-9]{1,2}\1[0-9]{1,2}( +[0-9]{1,2}:[0-9]{1,2}(:[0-9]{1,2})?)?\s*$'
                    THEN replace(x COLLATE "C", '/', '-')::timestamp
                    WHEN x COLLATE "C" ~ '^\s*[0-9]{1,2}:[0-9]{1,2}(:[0-9]{1,2})?\s*$'
                    THEN timestamp '1899-12-30' + x::time END $$;
CREATE OR REPLACE FUNCTION jet_serial(x text) RETURNS double precision
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  AS $$ SELECT extract(epoch FROM jet_ts(x) - timestamp '1899-12-30')::double precision / 86400 $$;

CREATE OR REPLACE FUNCTION jet_date(x double precision) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT jet_canon(jet_ts(x)) $$;
CREATE OR REPLACE FUNCTION jet_date(x text) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT jet_canon(jet_ts(x)) $$;
CREATE OR REPLACE FUNCTION jet_dateadd(x text, n double precision) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT jet_date(jet_serial(x) + n) $$;
CREATE OR REPLACE FUNCTION jet_dateadd(x double precision, n double precision) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT jet_date(x + n) $$;
CREATE OR REPLACE FUNCTION jet_datediff(a text, b text) RETURNS double precision
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT jet_serial(a) - jet_serial(b) $$;

CREATE OR REPLACE FUNCTION jet_year(x text) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT extract(year FROM jet_ts(x))::integer $$;
CREATE OR REPLACE FUNCTION jet_month(x text) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT extract(month FROM jet_ts(x))::integer $$;
CREATE OR REPLACE FUNCTION jet_day(x text) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT extract(day FROM jet_ts(x))::integer $$;
CREATE OR REPLACE FUNCTION jet_hour(x text) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT extract(hour FROM jet_ts(x))::integer $$;
CREATE OR REPLACE FUNCTION jet_minute(x text) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT extract(minute FROM jet_ts(x))::integer $$;
CREATE OR REPLACE FUNCTION jet_second(x text) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT floor(extract(second FROM jet_ts(x)))::integer $$;
CREATE OR REPLACE FUNCTION jet_weekday(x text) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT extract(dow FROM jet_ts(x))::integer + 1 $$;
CREATE OR REPLACE FUNCTION jet_hour(x double precision) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT extract(hour FROM jet_ts(x))::integer $$;
CREATE OR REPLACE FUNCTION jet_minute(x double precision) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT extract(minute FROM jet_ts(x))::integer $$;
CREATE OR REPLACE FUNCTION jet_second(x double precision) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT floor(extract(second FROM jet_ts(x)))::integer $$;
CREATE OR REPLACE FUNCTION jet_weekday(x double precision) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT extract(dow FROM jet_ts(x))::integer + 1 $$;
CREATE OR REPLACE FUNCTION jet_year(x double precision) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT extract(year FROM jet_ts(x))::integer $$;
CREATE OR REPLACE FUNCTION jet_month(x double precision) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT extract(month FROM jet_ts(x))::integer $$;
CREATE OR REPLACE FUNCTION jet_day(x double precision) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT extract(day FROM jet_ts(x))::integer $$;

-- Text of a number as Jet writes it: 15 significant digits, no trailing zeros.
CREATE OR REPLACE FUNCTION jet_cstr(x double precision) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT x::numeric::text $$;
CREATE OR REPLACE FUNCTION jet_cstr(x numeric) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT x::double precision::numeric::text $$;
CREATE OR REPLACE FUNCTION jet_cstr(x text) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT x $$;

CREATE OR REPLACE FUNCTION jet_left(x text, n bigint) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT left(x, greatest(n, 0)::integer) $$;
CREATE OR REPLACE FUNCTION jet_right(x text, n bigint) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT right(x, greatest(n, 0)::integer) $$;
CREATE OR REPLACE FUNCTION jet_left(x double precision, n bigint) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT jet_left(jet_cstr(x), n) $$;
CREATE OR REPLACE FUNCTION jet_right(x double precision, n bigint) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT jet_right(jet_cstr(x), n) $$;

-- Texts are searched under the byte collation: the case-insensitive one of the columns is not
-- deterministic, and PostgreSQL searches no text under such a collation.
-- Val: the number at the start of the text (blanks ignored, no exponent), 0 when there is none.
CREATE OR REPLACE FUNCTION jet_val(x text) RETURNS double precision
  LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE m text COLLATE "C";
BEGIN
  IF x IS NULL THEN RAISE EXCEPTION 'Val: invalid use of Null'; END IF;
  m := substring(translate(x COLLATE "C", E' \t', '') FROM '^([-+]?(?:[0-9]+\.?[0-9]*|\.[0-9]+))');
  RETURN coalesce(m::double precision, 0);
END $$;
-- A text read as a number as SQLite reads it: leading blanks skipped, the longest number at the
-- start, 0 when there is none.
CREATE OR REPLACE FUNCTION jet_num(x text) RETURNS double precision
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  AS $$ SELECT coalesce(substring(ltrim(x COLLATE "C", E' \t\r\n')
                                  FROM '^([-+]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][-+]?[0-9]+)?)')::double precision, 0) $$;
CREATE OR REPLACE FUNCTION jet_val(x double precision) RETURNS double precision
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT x $$;

-- Format of a number with "0", "#", "," and "." (rounded half away from zero), or of a date
-- with yyyy, mm, dd, hh, nn, ss; an empty format writes the value as CStr does.
CREATE OR REPLACE FUNCTION jet_format(x double precision, f text) RETURNS text
  LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE d integer := 0; v numeric; pattern text; g text COLLATE "C" := f;
BEGIN
  IF x IS NULL THEN RETURN NULL; END IF;
  IF g IS NULL OR g = '' THEN RETURN jet_cstr(x); END IF;
  IF position('.' IN g) > 0 THEN d := length(substring(g FROM position('.' IN g) + 1)); END IF;
  v := round(x::numeric, d);
  pattern := CASE WHEN position(',' IN g) > 0 THEN 'FM999,999,999,999,999,990' ELSE 'FM999999999999999990' END;
  IF d > 0 THEN pattern := pattern || '.' || repeat('0', d); END IF;
  RETURN to_char(v, pattern);
END $$;
CREATE OR REPLACE FUNCTION jet_format(x text, f text) RETURNS text
  LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE t text COLLATE "C" := x; g text COLLATE "C" := f;
BEGIN
  IF t IS NULL THEN RETURN NULL; END IF;
  IF t ~ '^\s*[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?\s*$' THEN
    RETURN jet_format(t::double precision, g);
  END IF;
  BEGIN
    IF jet_ts(t) IS NULL THEN RETURN x; END IF;
    IF g IS NULL OR g = '' THEN RETURN jet_date(t); END IF;
    RETURN to_char(jet_ts(t), replace(replace(replace(replace(replace(replace(lower(g),
           'yyyy', 'YYYY'), 'mm', 'MM'), 'dd', 'DD'), 'hh', 'HH24'), 'nn', 'MI'), 'ss', 'SS'));
  EXCEPTION WHEN others THEN
    RETURN x;
  END;
END $$;

CREATE OR REPLACE FUNCTION jet_pow(a double precision, b double precision) RETURNS double precision
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT power(a, b) $$;
CREATE OR REPLACE FUNCTION jet_int(x double precision) RETURNS bigint
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT floor(x)::bigint $$;
CREATE OR REPLACE FUNCTION jet_fix(x double precision) RETURNS bigint
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT trunc(x)::bigint $$;
-- Round half to even, as Jet's Round (and round() of a double precision).
CREATE OR REPLACE FUNCTION jet_round(x double precision, p integer) RETURNS double precision
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT round(x * 10.0::double precision ^ p) / 10.0::double precision ^ p $$;
-- "/" never truncates; a zero divisor is an error.
CREATE OR REPLACE FUNCTION jet_div(a double precision, b double precision) RETURNS double precision
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT a / b $$;

CREATE OR REPLACE FUNCTION jet_now() RETURNS text
  LANGUAGE sql STABLE AS $$ SELECT jet_canon(localtimestamp(0)) $$;
CREATE OR REPLACE FUNCTION jet_today() RETURNS text
  LANGUAGE sql STABLE AS $$ SELECT to_char(current_date, 'YYYY-MM-DD') $$;

CREATE OR REPLACE FUNCTION jet_strcomp(a text, b text, mode integer) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  AS $$ SELECT CASE WHEN mode = 0 THEN sign(CASE WHEN a COLLATE "C" < b COLLATE "C" THEN -1
                                                  WHEN a COLLATE "C" > b COLLATE "C" THEN 1 ELSE 0 END)::integer
                    ELSE CASE WHEN jet_sortkey(a) < jet_sortkey(b) THEN -1
                              WHEN jet_sortkey(a) > jet_sortkey(b) THEN 1 ELSE 0 END END $$;
)SQL";

}  // namespace

// The view points at a static constant, so it stays valid for the whole run and needs no copy.
// Within the script, every STRICT function returns null for any null argument. jet_val instead
// raises an error on null, and the plpgsql jet_format returns null itself. jet_ts(text) has no
// ELSE branch, so a text that is not a number, a date or a time gives null. Example:
// jet_format(1234.5, '#,##0.00') counts d=2 digits after the point, rounds to 1234.50, picks the
// pattern with commas and appends ".00", and to_char then writes "1,234.50".
std::string_view postgresJetLibrary() { return kLibrary; }

}  // namespace qz::db
