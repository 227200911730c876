-- The host's own tables: accounting books and dictionaries.
-- Schema files run in file-name order inside one transaction when a database is created;
-- they hold no BEGIN/COMMIT of their own.

CREATE TABLE tbook (
    l_ztbh  INTEGER PRIMARY KEY,  -- book number
    vc_name TEXT NOT NULL,        -- book name
    l_ztmb  INTEGER               -- template book the book was set up from; NULL for none
);

-- Dictionaries by class ("凭证分类", "交易市场", "结算币种", "用户列表", ...), listed in l_order.
CREATE TABLE tdictionary (
    vc_class TEXT NOT NULL,
    vc_code  TEXT NOT NULL,
    vc_name  TEXT NOT NULL,
    l_order  INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (vc_class, vc_code)
);
