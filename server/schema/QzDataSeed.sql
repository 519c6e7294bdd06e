-- Rows of a new account set. Plain SQLite; runs after QzData.sql in the same transaction.
-- The administrator's password hash is a placeholder, replaced by a fresh hash of the empty
-- password when the set is created.

-- Administrator; SYS holds every right and belongs to no group. His password hash lives in
-- AppUserPassword (QzDataPasswords.sql); AppUser.uPassword stays empty.
INSERT INTO AppUser (ID, uCode, uName, uPassword, gID, gName, YGID)
VALUES (1, 'SYS', '管理员', NULL, '', '', 0);
INSERT INTO AppUserPassword (uCode, uHash) VALUES ('SYS', '@SYS_PASSWORD_HASH@');

-- Company settings: one audit level, no discount (read as 1), default Excel margins.
INSERT INTO CompanyInfo (fAccountID, fAuditNum, fZK, fExcelPageSetup)
VALUES (1, 1, 0, '1.5,1.5,1,1,0.5,0.5');

-- Function tree: one group per main-menu submenu (parent '0000'), one row per command under it.
-- Names follow the navigation page where it shows the command, else the menu.
INSERT INTO Sys_FuncTree_office (FuncNodeNo, PrevNodeNo, FuncNodeName, ObjectType, ObjectName) VALUES
    ('0100', '0000', '文件', '', ''),
    ('0101', '0100', '期初录入', 'Data', 'mnuQcData'),
    ('0102', '0100', 'Excel数据导入', 'Data', 'mnuDataIn'),
    ('010201', '0102', '导入货品资料', 'Data', 'mnuDataIn_HP'),
    ('010202', '0102', '导入员工资料', 'Data', 'mnuDataIn_YG'),
    ('0103', '0100', '系统初始化', 'Data', 'mnuInitData'),
    ('0104', '0100', '备份数据', 'Data', 'mnuBackup'),
    ('0105', '0100', '恢复数据', 'Data', 'mnuRestore'),
    ('0106', '0100', '压缩数据库', 'Data', 'mnuCompact'),
    ('0107', '0100', '年末结转', 'Data', 'mnuYearJZ'),
    ('0108', '0100', '用户管理', 'Data', 'mnuUser'),
    ('0109', '0100', '更换密码', 'Data', 'Password_mnu'),
    ('0110', '0100', '权限设置', 'Data', 'mnuPopedom'),
    ('0111', '0100', '系统设置', 'Data', 'mnuSystemSet'),
    ('0112', '0100', '系统提示', 'Report', 'mnuAlert'),
    ('0113', '0100', '帐套管理', 'Data', 'mnuAcount'),

    ('0200', '0000', '基本资料', '', ''),
    ('0201', '0200', '部门资料', 'Data', 'mnuBm'),
    ('0202', '0200', '地区资料', 'Data', 'mnuDq'),
    ('0203', '0200', '供应商资料', 'Data', 'mnuGys'),
    ('0204', '0200', '员工资料', 'Data', 'mnuYg'),
    ('0205', '0200', '仓库资料', 'Data', 'mnuCk'),
    ('0206', '0200', '货品资料', 'Data', 'mnuHp'),
    ('0207', '0200', '货品类别', 'Data', 'mnuHplb'),
    ('0208', '0200', '其它库存变动类型', 'Data', 'mnuQtkcbdlx'),
    ('0209', '0200', '帐户资料', 'Data', 'mnuZh'),
    ('0210', '0200', '收入支出类别', 'Data', 'mnuSrzclb'),
    ('0211', '0200', '收付款方式', 'Data', 'mnuSfkfs'),
    ('0212', '0200', '选项', 'Data', 'mnuProject'),
    ('0213', '0200', '客户资料', 'Data', 'mnuKh'),

    ('0300', '0000', '人事管理', '', ''),
    ('0301', '0300', '员工档案', 'Data', 'mnuYgdy'),
    ('0302', '0300', '员工合同', 'Data', 'mnuYght'),
    ('0303', '0300', '员工培训', 'Data', 'mnuYgpx'),
    ('0304', '0300', '员工考评', 'Data', 'mnuYgkp'),
    ('0305', '0300', '员工调动', 'Data', 'mnuYgdd'),
    ('0306', '0300', '员工奖惩', 'Data', 'mnuYgjc'),
    ('0307', '0300', '员工调薪', 'Data', 'mnuYgtx'),
    ('0308', '0300', '人事信息提醒', 'Report', 'mnuYgsrtx'),
    ('0309', '0300', '员工信息分析图表', 'Report', 'mnuYgxxfx'),
    ('0310', '0300', '员工履历', 'Data', 'mnuYgll'),
    ('0311', '0300', '员工证件', 'Data', 'mnuYgzj'),
    ('0312', '0300', '请假管理', 'Data', 'mnuQjgl'),
    ('0313', '0300', '加班管理', 'Data', 'mnuJbgl'),
    ('0314', '0300', '宿舍管理', 'Data', 'mnuSsgl'),
    ('0315', '0300', '钥匙管理', 'Data', 'mnuYsgl'),
    ('0316', '0300', '人员外出登记', 'Data', 'mnuWcdj'),
    ('0317', '0300', '来访人员登记', 'Data', 'mnuLfdj'),
    ('0318', '0300', '通讯录', 'Data', 'mnuTxl'),
    ('0319', '0300', '计件工资', 'Data', 'mnuJjgz'),
    ('0320', '0300', '计时工资', 'Data', 'mnuJsgz'),

    ('0400', '0000', '采购管理', '', ''),
    ('0401', '0400', '采购申请', 'Bill', 'mnuCgsq'),
    ('0402', '0400', '采购入库', 'Bill', 'mnuCgsh'),
    ('0403', '0400', '供应商供货汇总表', 'Report', 'mnuBbGysGhHz'),
    ('0404', '0400', '供应商供货明细表', 'Report', 'mnuBbGysGhMx'),
    ('0405', '0400', '采购员采购汇总表', 'Report', 'mnuBbYGCgHz'),
    ('0406', '0400', '货品采购汇总表', 'Report', 'mnuBbHpCgHz'),
    ('0407', '0400', '货品采购明细表', 'Report', 'mnuBbHpCgMx'),
    ('0408', '0400', '年采购量分析', 'Report', 'mnu_CG_Static_Month'),
    ('0409', '0400', '采购图形分析', 'Report', 'mnu_CG_Static_Chart'),
    ('0410', '0400', '采购价格分析', 'Report', 'mnu_CG_Static_Price'),
    ('0411', '0400', '采购结构分析', 'Report', 'mnu_CG_Static_Struct'),
    ('0412', '0400', '采购退货', 'Bill', 'mnuCgth'),

    ('0800', '0000', '销售管理', '', ''),
    ('0801', '0800', '销售订单', 'Bill', 'mnuXsdd'),
    ('0802', '0800', '销售出库', 'Bill', 'mnuXskd'),
    ('0803', '0800', '销售退货', 'Bill', 'mnuXsth'),
    ('0804', '0800', '销售收款', 'Bill', 'mnuXssk'),
    ('0805', '0800', '年销售量分析', 'Report', 'mnu_XS_Static_Month'),
    ('0806', '0800', '销售图形分析', 'Report', 'mnu_XS_Static_Chart'),
    ('0807', '0800', '销售价格分析', 'Report', 'mnu_XS_Static_Price'),
    ('0808', '0800', '销售结构分析', 'Report', 'mnu_XS_Static_Struct'),

    ('0500', '0000', '领用管理', '', ''),
    ('0501', '0500', '物品领用', 'Bill', 'mnuLl'),
    ('0502', '0500', '物品归还', 'Bill', 'mnuTl'),
    ('0503', '0500', '物品领用明细表', 'Report', 'mnuBbHpXsMx'),
    ('0504', '0500', '物品类别领用汇总表', 'Report', 'mnuBBMLBHZ'),
    ('0505', '0500', '人员领用明细表', 'Report', 'mnuBbYwyXsMx'),
    ('0506', '0500', '人员领用汇总表', 'Report', 'mnuBbYwyXsHz'),
    ('0507', '0500', '部门领用汇总表', 'Report', 'mnuBBMHZ'),
    ('0508', '0500', '部门领用金额占库存比', 'Report', 'mnuBBRate'),
    ('0509', '0500', '物品归还明细表', 'Report', 'mnuBbHpTlMx'),
    ('0510', '0500', '物品月领用分析', 'Report', 'mnu_LL_Static_Month_wp'),
    ('0511', '0500', '人员月领用分析', 'Report', 'mnu_LL_Static_Month_ry'),
    ('0512', '0500', '部门月领用分析', 'Report', 'mnu_LL_Static_Month_bm'),
    ('0513', '0500', '物品领用图形分析', 'Report', 'mnu_LL_Static_Tu'),

    ('0600', '0000', '库存管理', '', ''),
    ('0601', '0600', '库存盘点', 'Bill', 'mnuKcpd'),
    ('0602', '0600', '仓库调拨', 'Bill', 'mnuCkdb'),
    ('0603', '0600', '库存调整', 'Bill', 'mnuKctz'),
    ('0604', '0600', '其它库存变动', 'Bill', 'mnuQTkcbd'),
    ('0605', '0600', '库存总帐', 'Report', 'mnuBbCkkcHz'),
    ('0606', '0600', '库存明细帐', 'Report', 'mnuBbCkkcMx'),
    ('0607', '0600', '分仓库存汇总表', 'Report', 'mnuBbCkkcHz_FC'),
    ('0608', '0600', '库存报警明细表', 'Report', 'mnuBbCkbj'),
    ('0609', '0600', '盘点差异表', 'Report', 'mnuBbPdDif'),
    ('0610', '0600', '产品入库', 'Bill', 'mnuCpjc'),

    ('0700', '0000', '财务管理', '', ''),
    ('0701', '0700', '费用开支', 'Bill', 'mnuFykz'),
    ('0702', '0700', '银行存取款', 'Data', 'mnuYhckqk'),
    ('0703', '0700', '其它收入', 'Bill', 'mnuQtsr'),
    ('0704', '0700', '现金银行总帐', 'Report', 'mnuXjyhBb'),
    ('0705', '0700', '现金银行明细帐', 'Report', 'mnuBbSzLsz'),
    ('0706', '0700', '费用开支及其它收入汇总表', 'Report', 'mnuBbSzHz'),
    ('0707', '0700', '费用开支及其它收入明细表', 'Report', 'mnuBbSzMx'),
    ('0708', '0700', '采购付款', 'Bill', 'mnuCgfk');

-- Item rights per kind of window. IndexNo values beginning with '04' are the audit levels above
-- the first, rewritten by the system settings; none is shipped.
INSERT INTO Sys_FuncItem (ObjectType, IndexNo, FuncItemNo, FuncItemName, FuncItemDesc) VALUES
    ('Data', '01', 'Insert', '新增', '新增资料'),
    ('Data', '02', 'Delete', '删除', '删除资料'),
    ('Data', '06', 'Print', '打印', '打印资料'),
    ('Bill', '01', 'Insert', '新增', '新增单据'),
    ('Bill', '02', 'Delete', '删除', '删除单据'),
    ('Bill', '03', 'Auditing1', '一审', '第一级审核'),
    ('Bill', '05', 'UnAudit', '反审', '反审单据'),
    ('Bill', '06', 'Print', '打印', '打印单据'),
    ('Report', '06', 'Print', '打印', '打印报表');

-- Quick-launch list of users without their own.
INSERT INTO Sys_UserQuick (QZSystem, UserNo, XH, FuncNodeNo) VALUES
    ('office', 'pub', 0, '0602'),
    ('office', 'pub', 1, '0402'),
    ('office', 'pub', 2, '0605'),
    ('office', 'pub', 3, '0501'),
    ('office', 'pub', 4, '0206'),
    ('office', 'pub', 5, '0204');

-- Dictionary: three groups and the 27 kinds the windows read.
INSERT INTO Pub_Project (ItemType, TypeName, ParentCode) VALUES
    (1, '常用基本信息', 0),
    (2, '人事管理', 0),
    (3, '客户管理', 0),
    (4, '计量单位', 1),
    (5, '民族', 2),
    (6, '学历', 2),
    (7, '职务', 2),
    (8, '技术职称', 2),
    (9, '聘用形式', 2),
    (10, '录用来源', 2),
    (11, '专业', 2),
    (12, '学历类别', 2),
    (13, '政治面貌', 2),
    (14, '客户分类', 3),
    (15, '客户等级', 3),
    (16, '客户来源', 3),
    (17, '客户状态', 3),
    (18, '信用等级', 3),
    (19, '回访结果', 3),
    (20, '客户阶段', 3),
    (21, '机会阶段', 3),
    (22, '预期机率', 3),
    (23, '奖惩项目', 2),
    (24, '奖惩类型', 2),
    (25, '合同类型', 2),
    (26, '合同状态', 2),
    (27, '培训项目', 2),
    (28, '获得证书', 2),
    (29, '考评类型', 2),
    (30, '考评等级', 2);

-- A few values: the goods editor offers only listed units, and new employees default to 汉族.
INSERT INTO Pub_Project (ItemType, TypeName, ParentCode) VALUES
    (31, '个', 4),
    (32, '件', 4),
    (33, '台', 4),
    (34, '套', 4),
    (35, '箱', 4),
    (36, '千克', 4),
    (37, '汉族', 5);

-- Stock kinds (LB as the goods picker names them) and costing methods.
INSERT INTO HPHSFF (ID, MC, LB) VALUES
    (1, '库存商品', 1),
    (2, '服务/劳务', 2),
    (3, '其它收入', 3),
    (4, '其它支出', 4),
    (5, '折扣', 5);

INSERT INTO HPHSFS (ID, MC) VALUES
    (1, '移动加权平均'),
    (2, '先进先出');

-- Roots of the region and department trees, the default warehouse, the walk-in customer and the
-- employee that generated opening-stock documents name.
INSERT INTO DQ (ID, ParentCode, MC) VALUES (1, 0, '全国');
INSERT INTO BM (ID, MC, ParentCode) VALUES (1, '总公司', 0);
INSERT INTO CK (ID, XH, MC, BMID) VALUES (1, 1, '总仓库', 1);
INSERT INTO KH (ID, BH, MC, QC, DQID) VALUES (1, '0001', '散客', '散客', 1);
INSERT INTO YG (ID, BH, XM, XB, MZ, BMID) VALUES (1, '0001', '管理员', '男', '汉族', 1);

-- Excel import field maps; the first field of each is the key that a row must have.
INSERT INTO ExportCompTable (Type, QZSystem, Code, Name, DataType, OrderIndex) VALUES
    ('hp', 'hp', 'BH', '货品编号', 'S', 1),
    ('hp', 'hp', 'PM', '货品名称', 'S', 2),
    ('hp', 'hp', 'GG', '货品规格', 'S', 3),
    ('hp', 'hp', 'DW', '单位', 'S', 4),
    ('hp', 'hp', 'HPLBID', '货品类别', 'F', 5),
    ('hp', 'hp', 'BARCODE', '条形码', 'S', 6),
    ('hp', 'hp', 'ZJM', '助记码', 'S', 7),
    ('hp', 'hp', 'JJ', '采购价', 'F', 8),
    ('hp', 'hp', 'JJJ', '批发价', 'F', 9),
    ('hp', 'hp', 'JQJ', '零售价', 'F', 10),
    ('hp', 'hp', 'JHY', '会员价', 'F', 11),
    ('hp', 'hp', 'JVIP', 'VIP价', 'F', 12),
    ('hp', 'hp', 'SX', '最低库存', 'F', 13),
    ('hp', 'hp', 'XX', '最高库存', 'F', 14),
    ('hp', 'hp', 'InSL', '期初数量', 'F', 15),
    ('hp', 'hp', 'CKID', '仓库', 'F', 16),
    ('hp', 'hp', 'BZ', '备注', 'S', 17),

    ('yg', 'yg', 'BH', '编号', 'S', 1),
    ('yg', 'yg', 'XM', '姓名', 'S', 2),
    ('yg', 'yg', 'XB', '性别', 'S', 3),
    ('yg', 'yg', 'BMID', '部门', 'F', 4),
    ('yg', 'yg', 'ZW', '职务', 'S', 5),
    ('yg', 'yg', 'MZ', '民族', 'S', 6),
    ('yg', 'yg', 'CSRQ', '出生日期', 'S', 7),
    ('yg', 'yg', 'JG', '籍贯', 'S', 8),
    ('yg', 'yg', 'XL', '学历', 'S', 9),
    ('yg', 'yg', 'XUEXIAO', '毕业院校', 'S', 10),
    ('yg', 'yg', 'ZUANYE', '专业', 'S', 11),
    ('yg', 'yg', 'ZZMM', '政治面貌', 'S', 12),
    ('yg', 'yg', 'SFZCODE', '身份证号', 'S', 13),
    ('yg', 'yg', 'LXDH', '联系电话', 'S', 14),
    ('yg', 'yg', 'MOVEPHONE', '手机', 'S', 15),
    ('yg', 'yg', 'ZZ', '现居住地', 'S', 16),
    ('yg', 'yg', 'RZRQ', '入职日期', 'S', 17),
    ('yg', 'yg', 'GZKH', '工资卡号', 'S', 18),
    ('yg', 'yg', 'JBGZ', '基本工资', 'F', 19),
    ('yg', 'yg', 'BZ', '备注', 'S', 20);
