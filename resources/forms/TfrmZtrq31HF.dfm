inherited frmZtrq31HF: TfrmZtrq31HF
  Caption = '报关／赎单费用信息'
  OnActivate = FormActivate
  OnClose = FormClose
  OnCreate = FormCreate
  inherited Panel1: TPanel
    inherited DBGrid: TFDBGrid
      Options = [dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit]
    end
    object cboTH016G: TDBComboDlg
      Hint = '[F2]付款条件编号查询'
      ShowHint = True
      Visible = False
      TabOrder = 1
      OnCustomDlg = SimpleBodyCustomDlg
    end
    object cboTH004G: TDBComboDlg
      Hint = '[F2] 费用编号查询'
      ShowHint = True
      Visible = False
      TabOrder = 2
      OnCustomDlg = SimpleBodyCustomDlg
    end
    object cboTH006G: TDBComboDlg
      Hint = '[F2]供应商信息查询'
      ShowHint = True
      Visible = False
      TabOrder = 3
      OnCustomDlg = SimpleBodyCustomDlg
    end
    object cboTH015G: TDBComboDlg
      Hint = '[F2]常用语查询'
      ShowHint = True
      Visible = False
      TabOrder = 4
      OnCustomDlg = SimpleBodyCustomDlg
    end
    object cboTH007G: TwwDBComboBox
      Style = csDropDownList
      MapList = True
      Items.Strings = (
        '1:应税内含'#9'1'
        '2:应税外加'#9'2'
        '3:零税率'#9'3'
        '4:免税'#9'4'
        '9:不计税'#9'9')
      Visible = False
      TabOrder = 5
    end
  end
end
