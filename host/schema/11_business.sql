-- Business tables of the host that the transfer formulas read besides the trade flow tjyls
-- (demo_10_zzgs.sql): bond interest, net assets and fee rates, valuation, subscriptions and
-- redemptions, deposit interest, and the details of the dynamic entries. Dates are DATE columns
-- holding ISO text ('2024-03-15'), the form to_date() gives.

-- Bond interest accrued per day (债券计息).
CREATE TABLE tzqlx (
    l_ztbh  INTEGER NOT NULL,
    d_jxrq  DATE    NOT NULL,  -- accrual date
    vc_zqdm TEXT    NOT NULL,  -- security code
    l_sclb  INTEGER NOT NULL,  -- market (交易市场)
    en_lxsy DOUBLE PRECISION    NOT NULL DEFAULT 0,  -- interest income of the day
    PRIMARY KEY (l_ztbh, d_jxrq, vc_zqdm)
);

-- Net assets of a book per day (资产净值), the base of the daily fees.
CREATE TABLE tzcjz (
    l_ztbh  INTEGER NOT NULL,
    d_rq    DATE    NOT NULL,
    en_zcjz DOUBLE PRECISION    NOT NULL,
    PRIMARY KEY (l_ztbh, d_rq)
);

-- Yearly fee rates of a book (基金费率): management and custody.
CREATE TABLE tjjfl (
    l_ztbh  INTEGER PRIMARY KEY,
    en_glfl DOUBLE PRECISION NOT NULL,
    en_tgfl DOUBLE PRECISION NOT NULL
);

-- Valuation of the holdings (估值表): the valuation gain of the day and of the day before.
CREATE TABLE tgzb (
    l_ztbh     INTEGER NOT NULL,
    d_gzrq     DATE    NOT NULL,
    vc_zqdm    TEXT    NOT NULL,
    l_sclb     INTEGER NOT NULL,
    l_zqlb     INTEGER NOT NULL,  -- security kind: 1 shares, 2 bonds
    en_gzzz    DOUBLE PRECISION    NOT NULL DEFAULT 0,
    en_gzzz_sr DOUBLE PRECISION    NOT NULL DEFAULT 0,
    PRIMARY KEY (l_ztbh, d_gzrq, vc_zqdm)
);

-- Subscriptions and redemptions by sales agent (申购赎回): confirmed on d_qrrq, paid on d_zfrq.
CREATE TABLE tsgsh (
    l_ztbh  INTEGER NOT NULL,
    l_lsh   INTEGER NOT NULL,
    vc_xsjg TEXT    NOT NULL,  -- sales agent
    d_qrrq  DATE    NOT NULL,
    d_zfrq  DATE,
    en_sgje DOUBLE PRECISION    NOT NULL DEFAULT 0,
    en_shje DOUBLE PRECISION    NOT NULL DEFAULT 0,
    PRIMARY KEY (l_ztbh, l_lsh)
);

-- Interest of bank deposits (存款利息) by account and settlement date.
CREATE TABLE tckxl (
    l_ztbh  INTEGER NOT NULL,
    d_jxrq  DATE    NOT NULL,
    vc_yhzh TEXT    NOT NULL,  -- bank account
    en_lx   DOUBLE PRECISION    NOT NULL DEFAULT 0,
    en_hl   DOUBLE PRECISION    NOT NULL DEFAULT 1,  -- exchange rate
    PRIMARY KEY (l_ztbh, d_jxrq, vc_yhzh)
);

-- Management fee per share class (分级管理费), the detail rows of a dynamic entry.
CREATE TABLE tglf_fj (
    l_ztbh  INTEGER NOT NULL,
    d_rq    DATE    NOT NULL,
    l_fjbh  INTEGER NOT NULL,
    vc_fjmc TEXT    NOT NULL,
    en_glf  DOUBLE PRECISION    NOT NULL DEFAULT 0,
    PRIMARY KEY (l_ztbh, d_rq, l_fjbh)
);

-- Cash dividends per security (红利明细), the detail rows of a dynamic entry.
CREATE TABLE thlmx (
    l_ztbh  INTEGER NOT NULL,
    d_dzrq  DATE    NOT NULL,  -- date received
    vc_zqdm TEXT    NOT NULL,
    en_hl   DOUBLE PRECISION    NOT NULL DEFAULT 0,
    PRIMARY KEY (l_ztbh, d_dzrq, vc_zqdm)
);
