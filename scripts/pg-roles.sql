-- The PostgreSQL roles of the application server daemon, for psql run by a superuser in the daemon's
-- database (psql -v app_password=... -v reader_password=... -d ztrq -f scripts/pg-roles.sql):
--   ztrq_app     the daemon's own role: owns the schema and its tables, no superuser
--   ztrq_reader  the role clients' queries run as: reads what the daemon grants it (every table but
--                those holding secrets, some through the views of the user's rows and columns), nothing
--                else
-- Without the two variables the roles get no password (a cluster that trusts its local connections,
-- as the tests' does). Running it again changes nothing but the passwords.
\set ON_ERROR_STOP on
\if :{?app_password}
\else
\set app_password ''
\endif
\if :{?reader_password}
\else
\set reader_password ''
\endif

SELECT NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'ztrq_app') AS create_app \gset
\if :create_app
CREATE ROLE ztrq_app LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE;
\endif
SELECT NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'ztrq_reader') AS create_reader \gset
\if :create_reader
CREATE ROLE ztrq_reader LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT;
\endif
SELECT :'app_password' <> '' AS set_app \gset
\if :set_app
ALTER ROLE ztrq_app PASSWORD :'app_password';
\endif
SELECT :'reader_password' <> '' AS set_reader \gset
\if :set_reader
ALTER ROLE ztrq_reader PASSWORD :'reader_password';
\endif

-- The daemon's role owns what it creates in the database's public schema, and the schemas of the views
-- through which clients' queries read it (public_reading, public_limited), which it makes anew as it starts.
GRANT CREATE, USAGE ON SCHEMA public TO ztrq_app;
GRANT CONNECT ON DATABASE :"DBNAME" TO ztrq_app, ztrq_reader;
GRANT CREATE ON DATABASE :"DBNAME" TO ztrq_app;
-- The reader creates nothing, not even temporary tables.
REVOKE TEMPORARY ON DATABASE :"DBNAME" FROM PUBLIC;
GRANT TEMPORARY ON DATABASE :"DBNAME" TO ztrq_app;
-- Ending or cancelling other sessions' work is no client's business (PUBLIC may do it to sessions of
-- its own role: the readers of other users).
REVOKE EXECUTE ON FUNCTION pg_catalog.pg_terminate_backend(integer, bigint) FROM PUBLIC;
REVOKE EXECUTE ON FUNCTION pg_catalog.pg_cancel_backend(integer) FROM PUBLIC;
-- A client's query reads what the settings of its transaction allow (the user's base data, the price and
-- amount columns the user sees): it may not change them, so set_config is the daemon's role's alone.
REVOKE EXECUTE ON FUNCTION pg_catalog.set_config(text, text, boolean) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pg_catalog.set_config(text, text, boolean) TO ztrq_app;
-- What clients' queries may not call, whoever they are (the daemon's role keeps each, for what it does
-- itself): advisory locks (a client holding one would stop other daemons from starting, which take one to
-- make the reading views), waiting (pg_sleep holds a connection for nothing), and functions that build
-- values far larger than what they read (repeat, the padding and replacing of texts, the aggregates that
-- join rows into one value, format, array_fill). The reading schema gives capped forms of those a client
-- may need (rpad, lpad, repeat, replace: ClientReadGrants.h).
DO $$
DECLARE
    f regprocedure;
BEGIN
    FOR f IN
        SELECT p.oid::regprocedure FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
         WHERE n.nspname = 'pg_catalog'
           AND (p.proname LIKE 'pg\_advisory\_%' OR p.proname LIKE 'pg\_try\_advisory\_%'
                OR p.proname IN ('pg_sleep', 'pg_sleep_for', 'pg_sleep_until', 'repeat', 'rpad', 'lpad',
                                 'replace', 'regexp_replace', 'format', 'array_fill', 'string_agg',
                                 'array_agg', 'json_agg', 'jsonb_agg', 'json_agg_strict', 'jsonb_agg_strict',
                                 'json_object_agg', 'jsonb_object_agg', 'json_object_agg_strict',
                                 'jsonb_object_agg_strict', 'json_object_agg_unique', 'jsonb_object_agg_unique',
                                 'json_object_agg_unique_strict', 'jsonb_object_agg_unique_strict', 'xmlagg'))
    LOOP
        EXECUTE format('REVOKE EXECUTE ON ROUTINE %s FROM PUBLIC', f);
        EXECUTE format('GRANT EXECUTE ON ROUTINE %s TO ztrq_app', f);
    END LOOP;
END
$$;
