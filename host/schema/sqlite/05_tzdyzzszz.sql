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
    l_xh       INTEGER CONSTRAINT "转账公式序号必须是整数"
               CHECK (l_xh IS NULL OR l_xh = '' OR typeof(l_xh) = 'integer'),  -- run order; '' becomes null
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
CREATE TRIGGER tzdyzzszz_xh_empty AFTER INSERT ON tzdyzzszz WHEN NEW.l_xh = ''
BEGIN
    UPDATE tzdyzzszz SET l_xh = NULL WHERE l_ztbh = NEW.l_ztbh AND l_bh = NEW.l_bh;
END;
