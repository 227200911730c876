-- Transfer formulas (转账公式) of each book, their voucher entries and everything hanging on them.
--
-- tzdyzzszz holds one row per book and formula number. The formula editor rewrites a row with a
-- delete and an insert in one transaction, so nothing cascades from it: the tables below refer to
-- it with deferred keys, checked at commit, which lets the rewrite pass and stops a row from being
-- removed while entries or voucher conditions still need it. Deleting a whole formula is the work
-- of the Account_QN_ZZGS_Delete service. tzdyzzszz itself is created by 05_tzdyzzszz.sql of each
-- dialect (sqlite/, postgresql/): its run order column takes the editor's '' as "none".

-- Voucher entries (分录). l_hh is unique within the formula and orders the entries of a voucher.
CREATE TABLE tzdyzzszzmx (
    l_ztbh    INTEGER NOT NULL,
    l_zbbh    INTEGER NOT NULL,  -- formula number
    l_hh      INTEGER NOT NULL CHECK (l_hh > 0),
    l_pzh     INTEGER NOT NULL CONSTRAINT "凭证号必须是1到9" CHECK (l_pzh BETWEEN 1 AND 9),
    vc_sm     TEXT    NOT NULL DEFAULT '',
    l_fx      INTEGER NOT NULL CONSTRAINT "借贷方向必须是1(借)或-1(贷)" CHECK (l_fx IN (1, -1)),
    l_fxbd    INTEGER NOT NULL DEFAULT 0 CONSTRAINT "方向变动必须是0或1" CHECK (l_fxbd IN (0, 1)),
    vc_jegs   TEXT    NOT NULL DEFAULT '',  -- amount
    vc_zy     TEXT    NOT NULL DEFAULT '',  -- summary
    vc_kjkm   TEXT    NOT NULL DEFAULT '',  -- account parameter
    vc_slgs   TEXT    NOT NULL DEFAULT '',  -- quantity
    vc_djgs   TEXT    NOT NULL DEFAULT '',  -- unit price
    vc_zqnmgs TEXT    NOT NULL DEFAULT '',  -- security internal code
    vc_wbgs   TEXT    NOT NULL DEFAULT '',  -- foreign-currency amount
    vc_hlgs   TEXT    NOT NULL DEFAULT '',  -- exchange rate
    vc_cjgs   TEXT    NOT NULL DEFAULT '',  -- trade amount
    vc_wbcjgs TEXT    NOT NULL DEFAULT '',  -- foreign-currency trade amount
    l_fllb    INTEGER NOT NULL DEFAULT 0 CONSTRAINT "分录模式必须是0(普通)或1(动态)" CHECK (l_fllb IN (0, 1)),
    vc_mxsql  TEXT,                         -- detail sub-SQL of a dynamic entry; null for an ordinary one
    PRIMARY KEY (l_ztbh, l_zbbh, l_hh),
    FOREIGN KEY (l_ztbh, l_zbbh) REFERENCES tzdyzzszz (l_ztbh, l_bh) DEFERRABLE INITIALLY DEFERRED
);

-- One formula per auxiliary-accounting kind of an entry (an empty formula has no row).
CREATE TABLE tzdyzzszzmx_fzhs (
    l_ztbh  INTEGER NOT NULL,
    l_zbbh  INTEGER NOT NULL,
    l_hh    INTEGER NOT NULL,
    vc_type TEXT    NOT NULL,  -- kind code, e.g. VC_DEPARTMENT
    vc_gs   TEXT    NOT NULL,
    PRIMARY KEY (l_ztbh, l_zbbh, l_hh, vc_type),
    FOREIGN KEY (l_ztbh, l_zbbh, l_hh) REFERENCES tzdyzzszzmx (l_ztbh, l_zbbh, l_hh)
        ON DELETE CASCADE ON UPDATE CASCADE
);

-- Account attributes (taccount_qn.VC_CODE of the same book) an entry applies to.
CREATE TABLE tzdyzzszzmx_kmsx (
    l_ztbh  INTEGER NOT NULL,
    l_zbbh  INTEGER NOT NULL,
    l_hh    INTEGER NOT NULL,
    vc_sxdm TEXT    NOT NULL,
    PRIMARY KEY (l_ztbh, l_zbbh, l_hh, vc_sxdm),
    FOREIGN KEY (l_ztbh, l_zbbh, l_hh) REFERENCES tzdyzzszzmx (l_ztbh, l_zbbh, l_hh)
        ON DELETE CASCADE ON UPDATE CASCADE
);

-- Conditions an auxiliary-accounting link can carry.
CREATE TABLE tzzgs_tj (
    l_tjid  INTEGER PRIMARY KEY,
    vc_name TEXT    NOT NULL,
    l_order INTEGER NOT NULL DEFAULT 0
);

-- Auxiliary-accounting items an entry is linked to, each with its condition.
CREATE TABLE tzdyzzszzmx_fzhsgl (
    l_ztbh    INTEGER NOT NULL,
    l_zbbh    INTEGER NOT NULL,
    l_hh      INTEGER NOT NULL,
    vc_type   TEXT    NOT NULL,  -- kind code
    vc_fzhsdm TEXT    NOT NULL,  -- item code
    l_tjid    INTEGER REFERENCES tzzgs_tj (l_tjid),
    PRIMARY KEY (l_ztbh, l_zbbh, l_hh, vc_type, vc_fzhsdm),
    FOREIGN KEY (l_ztbh, l_zbbh, l_hh) REFERENCES tzdyzzszzmx (l_ztbh, l_zbbh, l_hh)
        ON DELETE CASCADE ON UPDATE CASCADE
);

-- Description and execution condition of a voucher of a formula; kept only while the voucher
-- has entries and at least one of the two texts.
CREATE TABLE tzdyzzszz_pz (
    l_ztbh       INTEGER NOT NULL,
    l_zbbh       INTEGER NOT NULL,
    l_pzh        INTEGER NOT NULL CHECK (l_pzh > 0),
    vc_sm        TEXT    NOT NULL DEFAULT '',
    vc_condition TEXT    NOT NULL DEFAULT '',
    PRIMARY KEY (l_ztbh, l_zbbh, l_pzh),
    FOREIGN KEY (l_ztbh, l_zbbh) REFERENCES tzdyzzszz (l_ztbh, l_bh) DEFERRABLE INITIALLY DEFERRED
);

-- Auxiliary-accounting kinds a book keeps, in display order, and their items.
CREATE TABLE tfzhs_kind (
    l_ztbh  INTEGER NOT NULL,
    vc_type TEXT    NOT NULL,
    vc_name TEXT    NOT NULL,
    l_order INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (l_ztbh, vc_type)
);

CREATE TABLE tfzhs_item (
    l_ztbh  INTEGER NOT NULL,
    vc_type TEXT    NOT NULL,
    vc_code TEXT    NOT NULL,
    vc_name TEXT    NOT NULL,
    PRIMARY KEY (l_ztbh, vc_type, vc_code),
    FOREIGN KEY (l_ztbh, vc_type) REFERENCES tfzhs_kind (l_ztbh, vc_type) ON DELETE CASCADE
);

INSERT INTO tzzgs_tj (l_tjid, vc_name, l_order) VALUES
    (0, '等于', 1),
    (1, '不等于', 2),
    (2, '开头是', 3),
    (3, '结尾是', 4),
    (4, '包含', 5),
    (5, '不包含', 6);
