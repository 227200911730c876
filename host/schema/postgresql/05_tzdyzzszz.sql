-- The transfer formulas (转账公式) of each book: one row per book and formula number.
-- Read the notes of 10_zzgs.sql; this file differs between the dialects only in l_xh.

CREATE TABLE tzdyzzszz (
    l_bh       INTEGER NOT NULL CONSTRAINT "转账公式编号必须大于0" CHECK (l_bh > 0),
    l_ztbh     INTEGER NOT NULL,
    vc_sm      TEXT    NOT NULL
               CONSTRAINT "转账公式说明不能为空" CHECK (trim(vc_sm) <> '')
               CONSTRAINT "转账公式说明不能超过100个字" CHECK (length(vc_sm) <= 100),
    vc_sql     TEXT    NOT NULL DEFAULT '',  -- main SQL
    vc_name    TEXT    NOT NULL DEFAULT '',  -- short name
    -- Run order. Kept as the text of a whole number, so that the editor's '' (which a server-side
    -- INTEGER column refuses before any trigger runs) can become null; services read it as INTEGER.
    l_xh       TEXT CONSTRAINT "转账公式序号必须是整数" CHECK (l_xh ~ '^\s*[-+]?[0-9]{1,9}\s*$'),
    vc_ywbm    TEXT    NOT NULL DEFAULT '',  -- business codes the formula serves
    vc_pzzd    TEXT    NOT NULL DEFAULT '',  -- voucher fields filled from the flow
    vc_tzzd    TEXT    NOT NULL DEFAULT '',  -- fields the flow view jumps by
    vc_type    TEXT    NOT NULL CONSTRAINT "凭证类型不能为空" CHECK (trim(vc_type) <> ''),  -- 凭证分类 code
    vc_data    TEXT    NOT NULL DEFAULT '',  -- XML for viewing flow data from a voucher
    vc_fclssql TEXT    NOT NULL DEFAULT '',  -- flow-to-voucher SQL
    -- Book whose row of the same number holds the texts; null (or the own book) for own texts.
    -- Only rows holding their own texts can be pointed at.
    l_sqltype  INTEGER,
    PRIMARY KEY (l_ztbh, l_bh),
    FOREIGN KEY (l_sqltype, l_bh) REFERENCES tzdyzzszz (l_ztbh, l_bh) DEFERRABLE INITIALLY DEFERRED
);

-- The editor writes l_xh as quoted text; an empty one means "no run order".
CREATE FUNCTION tzdyzzszz_xh_empty() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF trim(NEW.l_xh) = '' THEN
        NEW.l_xh := NULL;
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER tzdyzzszz_xh_empty BEFORE INSERT OR UPDATE ON tzdyzzszz
    FOR EACH ROW EXECUTE FUNCTION tzdyzzszz_xh_empty();
