-- What the demo entries are linked to: the auxiliary-accounting flags of the attributes they use,
-- more items for the kinds, and more links. Runs after the chart of accounts (demo_20_kmsx.sql).
--
-- A flag string VC_FZHS holds one character per kind: 1 成本分摊项目, 2 部门, 3 现金流量项目,
-- 4 保险品种, 5 费用项目, 6 交易席位, 7 存款期限, 8 投资账户, 9 结算编号. "0" leaves the kind unused;
-- any other character, or a string too short to reach the kind, puts it in use. The formula editor
-- stars the pages of the kinds the first linked attribute of an entry uses.

UPDATE taccount_qn SET VC_FZHS = '000001010' WHERE VC_CODE IN ('110201', '110202');         -- 交易席位, 投资账户
UPDATE taccount_qn SET VC_FZHS = '000001011' WHERE VC_CODE = '110301';                      -- and 结算编号
UPDATE taccount_qn SET VC_FZHS = '000000001' WHERE VC_CODE IN ('300301', '300302');         -- 结算编号
UPDATE taccount_qn SET VC_FZHS = '010000000' WHERE VC_CODE IN ('6403', '6404', '2206', '2207'); -- 部门
UPDATE taccount_qn SET VC_FZHS = '101' WHERE VC_CODE = '1203';  -- 成本分摊项目 and 现金流量项目; 4 to 9 in use
UPDATE taccount_qn SET VC_FZHS = '001000000' WHERE VC_CODE = '102101';                      -- 现金流量项目

INSERT INTO tfzhs_item (l_ztbh, vc_type, vc_code, vc_name) VALUES
    (1, 'VC_DEPARTMENT', '04', '风险管理部'),
    (1, 'VC_INVESTACC', 'A03', '银行间债券账户'),
    (1, 'VC_SETTLENO', 'JS03', '银行间市场清算所'),
    (3, 'VC_COSTAPPORTION', 'CB02', '权益投资部'),
    (3, 'VC_DEPARTMENT', '02', '运营保障部'),
    (3, 'VC_INSURANCE', 'BX02', '保证保险'),
    (3, 'VC_CHARGE', 'FY03', '审计费'),
    (3, 'VC_BOURSE', '33052', '中信证券上海席位'),
    (3, 'VC_DAYS', 'Y1', '一年'),
    (3, 'VC_INVESTACC', 'B02', '银行间债券账户'),
    (3, 'VC_SETTLENO', 'JS03', '银行间市场清算所');

INSERT INTO tzdyzzszzmx_kmsx (l_ztbh, l_zbbh, l_hh, vc_sxdm) VALUES
    (1, 101, 5, '102101'),
    (1, 102, 1, '300301'),
    (1, 102, 1, '300302'),
    (1, 104, 2, '2206'),
    (1, 105, 1, '6404'),
    (1, 105, 2, '2207'),
    (1, 107, 1, '1002'),
    (3, 302, 1, '102101'),
    (3, 302, 2, '1204');

INSERT INTO tzdyzzszzmx_fzhsgl (l_ztbh, l_zbbh, l_hh, vc_type, vc_fzhsdm, l_tjid) VALUES
    (1, 101, 3, 'VC_SETTLENO', 'JS02', 1),
    (1, 101, 5, 'VC_CASH', '1201', 0),
    (1, 102, 1, 'VC_SETTLENO', 'JS01', 0),
    (1, 102, 1, 'VC_SETTLENO', 'JS02', 0),
    (1, 104, 2, 'VC_DEPARTMENT', '01', 1),
    (1, 105, 1, 'VC_DEPARTMENT', '03', 0),
    (3, 301, 1, 'VC_INVESTACC', 'B01', 0),
    (3, 302, 1, 'VC_CASH', '1102', 2);
