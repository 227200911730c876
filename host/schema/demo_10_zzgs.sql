-- Demo transfer formulas: books 1 to 3 and the template book 9999 (books from demo_00_common.sql).
-- The formulas read the trade flow tjyls below; "vvztbh" and "vvcmake" are replaced by the book and
-- the date (yyyymmdd) before a formula is run, ":VC_ZQDM" and the like by a row of the main SQL.

INSERT INTO tdictionary (vc_class, vc_code, vc_name, l_order) VALUES
    ('凭证分类', '5', '估值凭证', 5),
    ('凭证分类', '6', '计提凭证', 6),
    ('凭证分类', '7', '清算凭证', 7),
    ('凭证分类', '99', '其他凭证', 99) ON CONFLICT DO NOTHING;

-- Trade flow the demo formulas read (a business table of the host).
CREATE TABLE tjyls (
    l_ztbh  INTEGER NOT NULL,
    d_ywrq  INTEGER NOT NULL,  -- business date yyyymmdd
    l_lsh   INTEGER NOT NULL,  -- flow number
    c_ywlb  TEXT    NOT NULL,  -- B buy, S sell, H dividend, L interest
    vc_zqdm TEXT    NOT NULL,  -- security code
    vc_zqmc TEXT    NOT NULL,
    l_sclb  INTEGER NOT NULL,  -- market (交易市场)
    l_zqlb  INTEGER NOT NULL,  -- security kind
    l_cjsl  INTEGER NOT NULL DEFAULT 0,
    en_cjje DOUBLE PRECISION NOT NULL DEFAULT 0,
    en_yj   DOUBLE PRECISION NOT NULL DEFAULT 0,
    en_yhs  DOUBLE PRECISION NOT NULL DEFAULT 0,
    en_ghf  DOUBLE PRECISION NOT NULL DEFAULT 0,
    en_qsje DOUBLE PRECISION NOT NULL DEFAULT 0,
    vc_xwh  TEXT    NOT NULL DEFAULT '',  -- trading seat
    PRIMARY KEY (l_ztbh, d_ywrq, l_lsh)
);

INSERT INTO tjyls (l_ztbh, d_ywrq, l_lsh, c_ywlb, vc_zqdm, vc_zqmc, l_sclb, l_zqlb, l_cjsl, en_cjje, en_yj, en_yhs, en_ghf, en_qsje, vc_xwh) VALUES
    (1, 20240315, 1, 'B', '600519', '贵州茅台', 1, 1, 1000, 1688000.00, 506.40, 0, 16.88, 1688523.28, '27801'),
    (1, 20240315, 2, 'B', '600036', '招商银行', 1, 1, 50000, 1632500.00, 489.75, 0, 16.33, 1633006.08, '27801'),
    (1, 20240315, 3, 'S', '000858', '五粮液', 2, 1, 8000, 1164000.00, 349.20, 582.00, 11.64, 1163057.16, '012345'),
    (1, 20240315, 4, 'B', '300750', '宁德时代', 2, 1, 3000, 557400.00, 167.22, 0, 5.57, 557572.79, '012345'),
    (1, 20240315, 5, 'H', '601318', '中国平安', 1, 1, 20000, 48600.00, 0, 0, 0, 48600.00, '27801'),
    (1, 20240318, 6, 'S', '600519', '贵州茅台', 1, 1, 200, 341200.00, 102.36, 170.60, 3.41, 340923.63, '27801'),
    (2, 20240315, 1, 'B', '601012', '隆基绿能', 1, 1, 40000, 920000.00, 276.00, 0, 9.20, 920285.20, '33052'),
    (2, 20240315, 2, 'S', '002594', '比亚迪', 2, 1, 2000, 412600.00, 123.78, 206.30, 4.13, 412265.79, '077120'),
    (3, 20240315, 1, 'B', '019733', '24国债02', 1, 2, 100000, 10012000.00, 100.12, 0, 0, 10012100.12, '27801'),
    (3, 20240315, 2, 'L', '019733', '24国债02', 1, 2, 100000, 24350.00, 0, 0, 0, 24350.00, '27801');

-- Auxiliary-accounting kinds of each book; book 3 keeps all nine.
INSERT INTO tfzhs_kind (l_ztbh, vc_type, vc_name, l_order) VALUES
    (1, 'VC_DEPARTMENT', '部门', 1),
    (1, 'VC_CASH', '现金流量项目', 2),
    (1, 'VC_INVESTACC', '投资账户', 3),
    (1, 'VC_SETTLENO', '结算编号', 4),
    (2, 'VC_DEPARTMENT', '部门', 1),
    (2, 'VC_CASH', '现金流量项目', 2),
    (2, 'VC_BOURSE', '交易席位', 3),
    (3, 'VC_COSTAPPORTION', '成本分摊项目', 1),
    (3, 'VC_DEPARTMENT', '部门', 2),
    (3, 'VC_CASH', '现金流量项目', 3),
    (3, 'VC_INSURANCE', '保险品种', 4),
    (3, 'VC_CHARGE', '费用项目', 5),
    (3, 'VC_BOURSE', '交易席位', 6),
    (3, 'VC_DAYS', '存款期限', 7),
    (3, 'VC_INVESTACC', '投资账户', 8),
    (3, 'VC_SETTLENO', '结算编号', 9),
    (9999, 'VC_DEPARTMENT', '部门', 1),
    (9999, 'VC_CASH', '现金流量项目', 2);

INSERT INTO tfzhs_item (l_ztbh, vc_type, vc_code, vc_name) VALUES
    (1, 'VC_DEPARTMENT', '01', '投资管理部'),
    (1, 'VC_DEPARTMENT', '02', '运营保障部'),
    (1, 'VC_DEPARTMENT', '03', '基金会计部'),
    (1, 'VC_CASH', '1101', '买卖证券收到的现金'),
    (1, 'VC_CASH', '1102', '收到的利息和股利'),
    (1, 'VC_CASH', '1201', '买卖证券支付的现金'),
    (1, 'VC_CASH', '1202', '支付的管理费和托管费'),
    (1, 'VC_INVESTACC', 'A01', '上海A股账户'),
    (1, 'VC_INVESTACC', 'A02', '深圳A股账户'),
    (1, 'VC_SETTLENO', 'JS01', '中国结算上海分公司'),
    (1, 'VC_SETTLENO', 'JS02', '中国结算深圳分公司'),
    (2, 'VC_DEPARTMENT', '01', '投资管理部'),
    (2, 'VC_DEPARTMENT', '02', '运营保障部'),
    (2, 'VC_CASH', '1101', '买卖证券收到的现金'),
    (2, 'VC_CASH', '1201', '买卖证券支付的现金'),
    (2, 'VC_BOURSE', '33052', '中信证券上海席位'),
    (2, 'VC_BOURSE', '077120', '华泰证券深圳席位'),
    (3, 'VC_COSTAPPORTION', 'CB01', '固定收益部'),
    (3, 'VC_DEPARTMENT', '01', '固定收益部'),
    (3, 'VC_CASH', '1102', '收到的利息'),
    (3, 'VC_CASH', '1201', '买卖证券支付的现金'),
    (3, 'VC_INSURANCE', 'BX01', '信用保险'),
    (3, 'VC_CHARGE', 'FY01', '交易费用'),
    (3, 'VC_CHARGE', 'FY02', '托管费'),
    (3, 'VC_BOURSE', '27801', '国泰君安上海席位'),
    (3, 'VC_DAYS', 'D7', '七天'),
    (3, 'VC_DAYS', 'M3', '三个月'),
    (3, 'VC_INVESTACC', 'B01', '上海债券账户'),
    (3, 'VC_SETTLENO', 'JS01', '中国结算上海分公司'),
    (9999, 'VC_DEPARTMENT', '01', '基金会计部'),
    (9999, 'VC_CASH', '1202', '支付的管理费和托管费');

-- Formulas. Book 3's formula 901 and book 2's formula 902 read their texts from the template book.
INSERT INTO tzdyzzszz (l_bh, l_ztbh, vc_sm, vc_sql, vc_name, l_xh, vc_ywbm, vc_pzzd, vc_tzzd, vc_type, vc_data, vc_fclssql, l_sqltype) VALUES
(101, 1, '股票买入清算',
 'select a.vc_zqdm, a.vc_zqmc, a.l_sclb, a.vc_xwh, sum(a.l_cjsl) as l_cjsl, sum(a.en_cjje) as en_cjje,
       sum(a.en_yj) as en_yj, sum(a.en_ghf) as en_ghf, sum(a.en_qsje) as en_qsje
  from tjyls a
 where a.l_ztbh = vvztbh and a.d_ywrq = vvcmake and a.c_ywlb = ''B'' and a.l_zqlb = 1
 group by a.vc_zqdm, a.vc_zqmc, a.l_sclb, a.vc_xwh',
 '股票买入', 1, 'B', 'vc_zqdm,l_cjsl,en_cjje', 'vc_zqdm', '7',
 '<Config Table="tjyls" Key="vc_zqdm"><Column Name="vc_zqdm" Title="证券代码"/><Column Name="en_cjje" Title="成交金额"/></Config>',
 'select l_lsh, vc_zqdm, vc_zqmc, l_cjsl, en_cjje, en_qsje from tjyls
 where l_ztbh = vvztbh and d_ywrq = vvcmake and c_ywlb = ''B'' and vc_zqdm = :VC_ZQDM', NULL),
(102, 1, '股票卖出清算',
 'select a.vc_zqdm, a.vc_zqmc, a.l_sclb, sum(a.l_cjsl) as l_cjsl, sum(a.en_cjje) as en_cjje,
       sum(a.en_yj + a.en_ghf) as en_fy, sum(a.en_yhs) as en_yhs, sum(a.en_qsje) as en_qsje
  from tjyls a
 where a.l_ztbh = vvztbh and a.d_ywrq = vvcmake and a.c_ywlb = ''S'' and a.l_zqlb = 1
 group by a.vc_zqdm, a.vc_zqmc, a.l_sclb',
 '股票卖出', 2, 'S', 'vc_zqdm,l_cjsl,en_cjje', 'vc_zqdm', '7', '',
 'select l_lsh, vc_zqdm, en_cjje, en_yhs, en_qsje from tjyls
 where l_ztbh = vvztbh and d_ywrq = vvcmake and c_ywlb = ''S'' and vc_zqdm = :VC_ZQDM', NULL),
(103, 1, '债券利息计提',
 'select b.vc_zqdm, b.l_sclb, b.en_lxsy from tzqlx b where b.l_ztbh = vvztbh and b.d_jxrq = vvmake and b.en_lxsy <> 0',
 '债券计息', 3, 'L', 'vc_zqdm,en_lxsy', '', '6', '', '', NULL),
(104, 1, '基金管理费计提',
 'select sum(c.en_zcjz) * 0.015 / 365 as en_glf from tzcjz c where c.l_ztbh = vvztbh and c.d_rq = vvmake',
 '管理费', 4, 'GLF', 'en_glf', '', '6', '', '', NULL),
(105, 1, '基金托管费计提',
 'select sum(c.en_zcjz) * 0.0025 / 365 as en_tgf from tzcjz c where c.l_ztbh = vvztbh and c.d_rq = vvmake',
 '托管费', 5, 'TGF', 'en_tgf', '', '6', '', '', NULL),
(106, 1, '股票估值增值',
 'select g.vc_zqdm, g.l_sclb, g.en_gzzz - g.en_gzzz_sr as en_bd from tgzb g
 where g.l_ztbh = vvztbh and g.d_gzrq = vvmake and g.l_zqlb = 1 and g.en_gzzz <> g.en_gzzz_sr',
 '估值增值', 6, 'GZ', 'vc_zqdm,en_bd', '', '5', '', '', NULL),
(107, 1, '现金红利到账',
 'select a.vc_zqdm, a.vc_zqmc, a.l_sclb, sum(a.en_qsje) as en_hl from tjyls a
 where a.l_ztbh = vvztbh and a.d_ywrq = vvcmake and a.c_ywlb = ''H'' group by a.vc_zqdm, a.vc_zqmc, a.l_sclb',
 '红利到账', 7, 'H', 'vc_zqdm,en_hl', 'vc_zqdm', '3', '',
 'select l_lsh, vc_zqdm, en_qsje from tjyls where l_ztbh = vvztbh and d_ywrq = vvcmake and c_ywlb = ''H'' and vc_zqdm = :VC_ZQDM', NULL),
(108, 1, '申购款到账',
 'select d.vc_xsjg, sum(d.en_sgje) as en_sgje from tsgsh d where d.l_ztbh = vvztbh and d.d_qrrq = vvmake group by d.vc_xsjg',
 '申购款', 8, 'SG', 'vc_xsjg,en_sgje', '', '3', '', '', NULL),
(109, 1, '赎回款支付',
 'select d.vc_xsjg, sum(d.en_shje) as en_shje from tsgsh d where d.l_ztbh = vvztbh and d.d_zfrq = vvmake group by d.vc_xsjg',
 '赎回款', 9, 'SH', 'vc_xsjg,en_shje', '', '4', '', '', NULL),
(110, 1, '银行存款利息结转 "活期" <季度>',
 'select e.vc_yhzh, e.en_lx from tckxl e where e.l_ztbh = vvztbh and e.d_jxrq = vvmake',
 '存款利息', 10, 'CKLX', 'vc_yhzh,en_lx', '', '2', '', '', NULL),
(201, 2, '股票买入清算',
 'select a.vc_zqdm, a.l_sclb, a.vc_xwh, sum(a.en_cjje) as en_cjje, sum(a.en_yj + a.en_ghf) as en_fy, sum(a.en_qsje) as en_qsje
  from tjyls a where a.l_ztbh = vvztbh and a.d_ywrq = vvcmake and a.c_ywlb = ''B''
 group by a.vc_zqdm, a.l_sclb, a.vc_xwh',
 '股票买入', 1, 'B', 'vc_zqdm,en_cjje', 'vc_zqdm', '7', '',
 'select l_lsh, vc_zqdm, en_cjje from tjyls where l_ztbh = vvztbh and d_ywrq = vvcmake and vc_zqdm = :VC_ZQDM', NULL),
(202, 2, '股票卖出清算',
 'select a.vc_zqdm, a.l_sclb, sum(a.en_cjje) as en_cjje, sum(a.en_yhs) as en_yhs, sum(a.en_qsje) as en_qsje
  from tjyls a where a.l_ztbh = vvztbh and a.d_ywrq = vvcmake and a.c_ywlb = ''S'' group by a.vc_zqdm, a.l_sclb',
 '股票卖出', 2, 'S', 'vc_zqdm,en_cjje', 'vc_zqdm', '7', '', '', NULL),
(301, 3, '债券买入清算',
 'select a.vc_zqdm, a.vc_zqmc, a.l_sclb, sum(a.l_cjsl) as l_cjsl, sum(a.en_cjje) as en_cjje, sum(a.en_qsje) as en_qsje
  from tjyls a where a.l_ztbh = vvztbh and a.d_ywrq = vvcmake and a.c_ywlb = ''B'' and a.l_zqlb = 2
 group by a.vc_zqdm, a.vc_zqmc, a.l_sclb',
 '债券买入', 1, 'B', 'vc_zqdm,en_cjje', 'vc_zqdm', '7', '', '', NULL),
(302, 3, '债券利息收到',
 'select a.vc_zqdm, a.l_sclb, sum(a.en_qsje) as en_lx from tjyls a
 where a.l_ztbh = vvztbh and a.d_ywrq = vvcmake and a.c_ywlb = ''L'' group by a.vc_zqdm, a.l_sclb',
 '债券收息', 2, 'L', 'vc_zqdm,en_lx', '', '3', '', '', NULL),
(901, 9999, '管理费计提(模板)',
 'select sum(c.en_zcjz * f.en_glfl) / 365 as en_glf from tzcjz c join tjjfl f on f.l_ztbh = c.l_ztbh
 where c.l_ztbh = vvztbh and c.d_rq = vvmake',
 '管理费', 1, 'GLF', 'en_glf', '', '6', '', '', NULL),
(902, 9999, '托管费计提(模板)',
 'select sum(c.en_zcjz * f.en_tgfl) / 365 as en_tgf from tzcjz c join tjjfl f on f.l_ztbh = c.l_ztbh
 where c.l_ztbh = vvztbh and c.d_rq = vvmake',
 '托管费', 2, 'TGF', 'en_tgf', '', '6', '', '', NULL),
(901, 3, '管理费计提(模板)', '', '管理费', 3, 'GLF', '', '', '6', '', '', 9999),
(902, 2, '托管费计提(模板)', '', '托管费', 3, 'TGF', '', '', '6', '', '', 9999);

-- Entries. vc_kjkm names the account; "[l_sclb]" and the like are filled from the row.
INSERT INTO tzdyzzszzmx (l_ztbh, l_zbbh, l_hh, l_pzh, vc_sm, l_fx, l_fxbd, vc_jegs, vc_zy, vc_kjkm, vc_slgs, vc_djgs, vc_zqnmgs, vc_wbgs, vc_hlgs, vc_cjgs, vc_wbcjgs, l_fllb, vc_mxsql) VALUES
    (1, 101, 1, 1, '股票投资成本', 1, 0, 'en_cjje', '''买入''||vc_zqmc', '1102[l_sclb]01', 'l_cjsl', 'en_cjje/l_cjsl', 'vc_zqdm', '', '', 'en_cjje', '', 0, NULL),
    (1, 101, 2, 1, '交易费用', 1, 0, 'en_yj+en_ghf', '''买入''||vc_zqmc||''交易费用''', '6111[l_sclb]01', '', '', 'vc_zqdm', '', '', '', '', 0, NULL),
    (1, 101, 3, 1, '证券清算款', -1, 0, 'phs', '''买入''||vc_zqmc||''清算款''', '3003[l_sclb]', '', '', '', '', '', '', '', 0, NULL),
    (1, 101, 4, 2, '清算款交收', 1, 0, 'en_qsje', '''股票买入交收''', '3003[l_sclb]', '', '', '', '', '', '', '', 0, NULL),
    (1, 101, 5, 2, '结算备付金', -1, 0, 'phs', '''股票买入交收''', '1021[l_sclb]', '', '', '', '', '', '', '', 0, NULL),
    (1, 102, 1, 1, '证券清算款', 1, 0, 'en_qsje', '''卖出''||vc_zqmc', '3003[l_sclb]', '', '', '', '', '', '', '', 0, NULL),
    (1, 102, 2, 1, '结转股票成本', -1, 0, 'en_cb', '''卖出''||vc_zqmc||''结转成本''', '1102[l_sclb]01', 'l_cjsl', '', 'vc_zqdm', '', '', 'en_cjje', '', 0, NULL),
    (1, 102, 3, 1, '印花税及费用', 1, 0, 'en_fy+en_yhs', '''卖出''||vc_zqmc||''交易费用''', '6111[l_sclb]01', '', '', 'vc_zqdm', '', '', '', '', 0, NULL),
    (1, 102, 4, 1, '股票差价收入', -1, 1, 'phs', '''卖出''||vc_zqmc||''差价收入''', '6111[l_sclb]01', '', '', 'vc_zqdm', '', '', '', '', 0, NULL),
    (1, 103, 1, 1, '应收利息', 1, 0, 'en_lxsy', '''计提''||vc_zqdm||''利息''', '1204[l_sclb]', '', '', 'vc_zqdm', '', '', '', '', 0, NULL),
    (1, 103, 2, 1, '利息收入', -1, 0, 'phs', '''计提''||vc_zqdm||''利息''', '6011[l_sclb]', '', '', 'vc_zqdm', '', '', '', '', 0, NULL),
    (1, 104, 1, 1, '管理人报酬', 1, 0, 'en_glf', '''计提基金管理费''', '6403', '', '', '', '', '', '', '', 0, NULL),
    (1, 104, 2, 1, '应付管理人报酬(分级)', -1, 0, 'en_glf_fj', '''计提''||vc_fjmc||''管理费''', '2206[l_fjbh]', '', '', '', '', '', '', '', 1,
     'select f.l_fjbh, f.vc_fjmc, f.en_glf as en_glf_fj from tglf_fj f where f.l_ztbh = vvztbh and f.d_rq = vvmake'),
    (1, 105, 1, 1, '托管费', 1, 0, 'en_tgf', '''计提基金托管费''', '6404', '', '', '', '', '', '', '', 0, NULL),
    (1, 105, 2, 1, '应付托管费', -1, 0, 'en_tgf', '''计提基金托管费''', '2207', '', '', '', '', '', '', '', 0, NULL),
    (1, 106, 1, 1, '估值增值', 1, 1, 'en_bd', '''股票估值增值''', '1102[l_sclb]99', '', '', 'vc_zqdm', '', '', '', '', 0, NULL),
    (1, 106, 2, 1, '公允价值变动损益', -1, 1, 'phs', '''股票估值增值''', '6101[l_sclb]01', '', '', 'vc_zqdm', '', '', '', '', 0, NULL),
    (1, 107, 1, 1, '银行存款', 1, 0, 'en_hl', '''收到''||vc_zqmc||''现金红利''', '1002', '', '', '', '', '', '', '', 0, NULL),
    (1, 107, 2, 1, '应收股利', -1, 0, 'phs', '''收到''||vc_zqmc||''现金红利''', '1203[l_sclb]', '', '', 'vc_zqdm', '', '', '', '', 0, NULL),
    (1, 107, 3, 2, '股利收益明细', 1, 0, 'en_hl_mx', '''红利明细''', '1203[l_sclb]', '', '', 'vc_zqdm', '', '', '', '', 1,
     'select h.vc_zqdm, h.en_hl as en_hl_mx from thlmx h where h.l_ztbh = vvztbh and h.d_dzrq = vvmake'),
    (1, 107, 4, 2, '投资收益-股利', -1, 0, 'phs', '''红利明细''', '6111[l_sclb]03', '', '', 'vc_zqdm', '', '', '', '', 0, NULL),
    (1, 110, 1, 1, '银行存款', 1, 0, 'en_lx', '''结转活期存款利息''', '1002', '', '', '', 'en_lx/en_hl', 'en_hl', '', '', 0, NULL),
    (1, 110, 2, 1, '应收利息', -1, 0, 'phs', '''结转活期存款利息''', '1204', '', '', '', '', '', '', '', 0, NULL),
    (2, 201, 1, 1, '股票投资成本', 1, 0, 'en_cjje', '''买入''||vc_zqdm', '1102[l_sclb]01', '', '', 'vc_zqdm', '', '', 'en_cjje', '', 0, NULL),
    (2, 201, 2, 1, '交易费用', 1, 0, 'en_fy', '''买入''||vc_zqdm||''交易费用''', '6111[l_sclb]01', '', '', 'vc_zqdm', '', '', '', '', 0, NULL),
    (2, 201, 3, 1, '证券清算款', -1, 0, 'phs', '''买入''||vc_zqdm', '3003[l_sclb]', '', '', '', '', '', '', '', 0, NULL),
    (2, 202, 1, 1, '证券清算款', 1, 0, 'en_qsje', '''卖出''||vc_zqdm', '3003[l_sclb]', '', '', '', '', '', '', '', 0, NULL),
    (2, 202, 2, 1, '股票差价收入', -1, 1, 'phs', '''卖出''||vc_zqdm', '6111[l_sclb]01', '', '', 'vc_zqdm', '', '', '', '', 0, NULL),
    (3, 301, 1, 1, '债券投资成本', 1, 0, 'en_cjje', '''买入''||vc_zqmc', '1103[l_sclb]11', 'l_cjsl', 'en_cjje/l_cjsl', 'vc_zqdm', '', '', 'en_cjje', '', 0, NULL),
    (3, 301, 2, 1, '证券清算款', -1, 0, 'phs', '''买入''||vc_zqmc', '3003[l_sclb]', '', '', '', '', '', '', '', 0, NULL),
    (3, 302, 1, 1, '结算备付金', 1, 0, 'en_lx', '''收到''||vc_zqdm||''利息''', '1021[l_sclb]', '', '', '', '', '', '', '', 0, NULL),
    (3, 302, 2, 1, '应收利息', -1, 0, 'phs', '''收到''||vc_zqdm||''利息''', '1204[l_sclb]', '', '', 'vc_zqdm', '', '', '', '', 0, NULL),
    (3, 901, 1, 1, '管理人报酬', 1, 0, 'en_glf', '''计提基金管理费''', '6403', '', '', '', '', '', '', '', 0, NULL),
    (3, 901, 2, 1, '应付管理人报酬', -1, 0, 'en_glf', '''计提基金管理费''', '2206', '', '', '', '', '', '', '', 0, NULL),
    (9999, 901, 1, 1, '管理人报酬', 1, 0, 'en_glf', '''计提基金管理费''', '6403', '', '', '', '', '', '', '', 0, NULL),
    (9999, 901, 2, 1, '应付管理人报酬', -1, 0, 'en_glf', '''计提基金管理费''', '2206', '', '', '', '', '', '', '', 0, NULL);

INSERT INTO tzdyzzszzmx_fzhs (l_ztbh, l_zbbh, l_hh, vc_type, vc_gs) VALUES
    (1, 101, 1, 'VC_INVESTACC', 'iif(l_sclb=1,''A01'',''A02'')'),
    (1, 101, 3, 'VC_SETTLENO', 'iif(l_sclb=1,''JS01'',''JS02'')'),
    (1, 101, 5, 'VC_CASH', '''1201'''),
    (1, 102, 1, 'VC_SETTLENO', 'iif(l_sclb=1,''JS01'',''JS02'')'),
    (1, 104, 1, 'VC_DEPARTMENT', '''03'''),
    (1, 107, 1, 'VC_CASH', '''1102'''),
    (2, 201, 1, 'VC_BOURSE', 'vc_xwh'),
    (3, 301, 1, 'VC_BOURSE', 'vc_xwh'),
    (3, 301, 1, 'VC_INVESTACC', '''B01'''),
    (3, 302, 1, 'VC_CASH', '''1102''');

-- Account attributes the entries apply to (codes of the book's taccount_qn).
INSERT INTO tzdyzzszzmx_kmsx (l_ztbh, l_zbbh, l_hh, vc_sxdm) VALUES
    (1, 101, 1, '110201'),
    (1, 101, 1, '110202'),
    (1, 101, 3, '300301'),
    (1, 102, 2, '110201'),
    (1, 103, 1, '120401'),
    (1, 104, 1, '6403'),
    (1, 107, 2, '1203'),
    (2, 201, 1, '110201'),
    (3, 301, 1, '110301');

INSERT INTO tzdyzzszzmx_fzhsgl (l_ztbh, l_zbbh, l_hh, vc_type, vc_fzhsdm, l_tjid) VALUES
    (1, 101, 1, 'VC_INVESTACC', 'A01', 0),
    (1, 101, 1, 'VC_INVESTACC', 'A02', 0),
    (1, 101, 3, 'VC_SETTLENO', 'JS01', 0),
    (1, 104, 1, 'VC_DEPARTMENT', '03', 0),
    (1, 107, 1, 'VC_CASH', '1102', 4),
    (3, 301, 1, 'VC_BOURSE', '27801', 0);

-- Voucher descriptions and execution conditions.
INSERT INTO tzdyzzszz_pz (l_ztbh, l_zbbh, l_pzh, vc_sm, vc_condition) VALUES
    (1, 101, 1, '股票买入确认', ''),
    (1, 101, 2, '清算款交收', 'en_qsje <> 0 and vvcmake >= 20240101'),
    (1, 102, 1, '', 'en_cjje > 0'),
    (1, 106, 1, '估值增值', 'en_bd <> 0'),
    (1, 107, 2, '红利明细', 'l_sclb in (1, 2)'),
    (3, 301, 1, '债券买入', 'en_cjje > 0');
