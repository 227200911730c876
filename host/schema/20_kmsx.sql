-- Account attributes (科目属性) of each book and the look-up tables the attribute tool shows.

-- One row per account code of a book. Text columns default to '' so that rows written by the
-- services never hold a null text; L_QSSD (settlement speed) alone is null when not set.
CREATE TABLE taccount_qn (
    L_ZTBH       INTEGER NOT NULL,          -- book number
    VC_CODE      TEXT    NOT NULL,          -- account code
    VC_NAME_QN   TEXT    NOT NULL DEFAULT '',  -- account name
    L_SCLB       INTEGER DEFAULT 0,         -- market (dictionary 交易市场)
    L_ZQLB       INTEGER DEFAULT 0,         -- security kind (DicClass_List 10205)
    L_ZQLBMX1    INTEGER DEFAULT 0,         -- security kind, detail 1
    L_ZQLBMX2    INTEGER DEFAULT 0,         -- security kind, detail 2
    L_MXBZ       INTEGER DEFAULT 0,         -- detail account: 1 / 0
    VC_MXFS      TEXT    DEFAULT '',        -- detail method (tmxfs)
    L_ZDZJ       INTEGER DEFAULT 0,         -- added automatically: 1 / 0
    VC_CBDYGZ    TEXT    DEFAULT '',        -- valuation account
    VC_BZW       TEXT    DEFAULT '0000000000',  -- ten flags
    VC_JSBZ      TEXT    DEFAULT '',        -- settlement currency (dictionary 结算币种)
    C_DYJYRLX    TEXT    DEFAULT '',        -- trade-day type
    L_DKFX       INTEGER DEFAULT 1,         -- long 1 / short -1
    L_CBBZ       INTEGER DEFAULT 0,         -- cost account: 1 / 0
    VC_SJCODE    TEXT    DEFAULT '0',       -- parent code, '0' for a first-level account
    VC_CBDYLX    TEXT    DEFAULT '',        -- interest account
    VC_CBDYGL    TEXT    DEFAULT '',        -- dividend account
    VC_YWMS      TEXT    DEFAULT '000000',  -- business mode flags
    VC_CBDYZYJ   TEXT    DEFAULT '',        -- premium and discount account
    L_QSSD       INTEGER,                   -- settlement speed 0 (T+0) / 1 (T+1), null when not set
    L_TZLX       INTEGER DEFAULT 0,         -- investment type
    VC_FZHS      TEXT    DEFAULT '',        -- auxiliary accounting flags
    VC_CBDYJZZB  TEXT    DEFAULT '',        -- impairment account
    VC_CPLXBZW   TEXT    DEFAULT '000000',  -- product type flags
    VC_JDFX      TEXT    DEFAULT '00',      -- debit / credit flags
    VC_CBDYLXSDS TEXT    DEFAULT '',        -- interest income-tax account
    VC_CBDYGZSDS TEXT    DEFAULT '',        -- valuation income-tax account
    L_CCFL       INTEGER DEFAULT 0,         -- position class
    PRIMARY KEY (L_ZTBH, VC_CODE)
);

-- Account-code levels of a book: a code of level n is as long as the first n lengths together.
CREATE TABLE tleveldefs (
    l_ztbh   INTEGER NOT NULL,
    l_level  INTEGER NOT NULL,
    l_length INTEGER NOT NULL CHECK (l_length > 0),
    PRIMARY KEY (l_ztbh, l_level)
);

-- Numbered dictionary classes: 10205 security kinds, 10207 trade-day types.
CREATE TABLE tdicclass (
    l_classflag  INTEGER NOT NULL,
    c_lemma_item TEXT    NOT NULL,
    vc_item_name TEXT    NOT NULL,
    l_order      INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (l_classflag, c_lemma_item)
);

-- Detail methods of accounts.
CREATE TABLE tmxfs (
    vc_bh   TEXT PRIMARY KEY,
    vc_mc   TEXT NOT NULL,
    l_order INTEGER NOT NULL DEFAULT 0
);

INSERT INTO tdicclass (l_classflag, c_lemma_item, vc_item_name, l_order) VALUES
    (10205, '1', '股票', 1),
    (10205, '2', '债券', 2),
    (10205, '3', '基金', 3),
    (10205, '4', '回购', 4),
    (10205, '5', '权证', 5),
    (10205, '6', '期货', 6),
    (10205, '7', '资产支持证券', 7),
    (10205, '8', '存款', 8),
    (10205, '9', '期权', 9),
    (10205, '10', '贵金属', 10),
    (10207, '1', '上海证券交易所交易日', 1),
    (10207, '2', '深圳证券交易所交易日', 2),
    (10207, '3', '银行间市场交易日', 3),
    (10207, '4', '香港联合交易所交易日', 4),
    (10207, '9', '自然日', 9);

INSERT INTO tmxfs (vc_bh, vc_mc, l_order) VALUES
    ('01', '按证券代码明细', 1),
    ('02', '按交易席位明细', 2),
    ('03', '按股东代码明细', 3),
    ('04', '按银行账户明细', 4),
    ('05', '按交易对手明细', 5),
    ('06', '按期货账户明细', 6);
