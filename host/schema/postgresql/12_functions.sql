-- Functions the formulas' SQL is written with, in the forms PostgreSQL lacks: the server's own
-- to_date also for a date written as a number (the formula editor's preview sends
-- "to_date(20240315, 'yyyymmdd')"), and nvl. On SQLite the host adds all three to the connection.
CREATE FUNCTION to_date(bigint, text) RETURNS date LANGUAGE sql IMMUTABLE STRICT
    AS $$SELECT pg_catalog.to_date($1::text, $2)$$;
CREATE FUNCTION nvl(anyelement, anyelement) RETURNS anyelement LANGUAGE sql IMMUTABLE
    AS $$SELECT COALESCE($1, $2)$$;
