inherited frmCopy: TfrmCopy
  BorderStyle = bsDialog
  Caption = '复制'
  Width = 340
  Height = 330
  KeyPreview = True
  Position = poScreenCenter
  OnCloseQuery = FormCloseQuery
  OnKeyDown = FormKeyDown
  OnKeyPress = FormKeyPress
  object PageControl1: TPageControl
    Left = 0
    Top = 0
    Width = 332
    Height = 256
    Align = alClient
    object tbsSource: TTabSheet
      TabVisible = False
      object gbSource: TGroupBox
        Left = 4
        Top = 4
        Width = 316
        Height = 244
        Caption = '来源'
        object lblSource1: TLabel
          Left = 16
          Top = 28
          Caption = 'lblSource1'
        end
        object edSource1: TEdit
          Left = 120
          Top = 24
          Width = 160
          Height = 21
          TabOrder = 0
        end
        object lblSource2: TLabel
          Left = 16
          Top = 56
          Caption = 'lblSource2'
          Visible = False
        end
        object edSource2: TEdit
          Left = 120
          Top = 52
          Width = 160
          Height = 21
          TabOrder = 1
          Visible = False
        end
        object lblSource3: TLabel
          Left = 16
          Top = 84
          Caption = 'lblSource3'
          Visible = False
        end
        object edSource3: TEdit
          Left = 120
          Top = 80
          Width = 160
          Height = 21
          TabOrder = 2
          Visible = False
        end
        object lblSource4: TLabel
          Left = 16
          Top = 112
          Caption = 'lblSource4'
          Visible = False
        end
        object edSource4: TEdit
          Left = 120
          Top = 108
          Width = 160
          Height = 21
          TabOrder = 3
          Visible = False
        end
        object lblSource5: TLabel
          Left = 16
          Top = 140
          Caption = 'lblSource5'
          Visible = False
        end
        object edSource5: TEdit
          Left = 120
          Top = 136
          Width = 160
          Height = 21
          TabOrder = 4
          Visible = False
        end
        object lblSource6: TLabel
          Left = 16
          Top = 168
          Caption = 'lblSource6'
          Visible = False
        end
        object edSource6: TEdit
          Left = 120
          Top = 164
          Width = 160
          Height = 21
          TabOrder = 5
          Visible = False
        end
        object lblSource7: TLabel
          Left = 16
          Top = 196
          Caption = 'lblSource7'
          Visible = False
        end
        object edSource7: TEdit
          Left = 120
          Top = 192
          Width = 160
          Height = 21
          TabOrder = 6
          Visible = False
        end
        object lblSource8: TLabel
          Left = 16
          Top = 224
          Caption = 'lblSource8'
          Visible = False
        end
        object edSource8: TEdit
          Left = 120
          Top = 220
          Width = 160
          Height = 21
          TabOrder = 7
          Visible = False
        end
      end
    end
    object tbsDest: TTabSheet
      TabVisible = False
      object gbDest: TGroupBox
        Left = 4
        Top = 4
        Width = 316
        Height = 244
        Caption = '目的'
        object lblDest1: TLabel
          Left = 16
          Top = 28
          Caption = 'lblDest1'
        end
        object edDest1: TDBEdit
          Left = 120
          Top = 24
          Width = 160
          Height = 21
          TabOrder = 0
        end
        object btnDest1: TF2Button
          Left = 282
          Top = 24
          Width = 21
          Height = 21
          GlyphIndex = 8
          F2Control = edDest1
        end
        object lblDest2: TLabel
          Left = 16
          Top = 56
          Caption = 'lblDest2'
          Visible = False
        end
        object edDest2: TDBEdit
          Left = 120
          Top = 52
          Width = 160
          Height = 21
          TabOrder = 1
          Visible = False
        end
        object btnDest2: TF2Button
          Left = 282
          Top = 52
          Width = 21
          Height = 21
          GlyphIndex = 8
          F2Control = edDest2
          Visible = False
        end
        object lblDest3: TLabel
          Left = 16
          Top = 84
          Caption = 'lblDest3'
          Visible = False
        end
        object edDest3: TDBEdit
          Left = 120
          Top = 80
          Width = 160
          Height = 21
          TabOrder = 2
          Visible = False
        end
        object btnDest3: TF2Button
          Left = 282
          Top = 80
          Width = 21
          Height = 21
          GlyphIndex = 8
          F2Control = edDest3
          Visible = False
        end
        object lblDest4: TLabel
          Left = 16
          Top = 112
          Caption = 'lblDest4'
          Visible = False
        end
        object edDest4: TDBEdit
          Left = 120
          Top = 108
          Width = 160
          Height = 21
          TabOrder = 3
          Visible = False
        end
        object btnDest4: TF2Button
          Left = 282
          Top = 108
          Width = 21
          Height = 21
          GlyphIndex = 8
          F2Control = edDest4
          Visible = False
        end
        object lblDest5: TLabel
          Left = 16
          Top = 140
          Caption = 'lblDest5'
          Visible = False
        end
        object edDest5: TDBEdit
          Left = 120
          Top = 136
          Width = 160
          Height = 21
          TabOrder = 4
          Visible = False
        end
        object btnDest5: TF2Button
          Left = 282
          Top = 136
          Width = 21
          Height = 21
          GlyphIndex = 8
          F2Control = edDest5
          Visible = False
        end
        object lblDest6: TLabel
          Left = 16
          Top = 168
          Caption = 'lblDest6'
          Visible = False
        end
        object edDest6: TDBEdit
          Left = 120
          Top = 164
          Width = 160
          Height = 21
          TabOrder = 5
          Visible = False
        end
        object btnDest6: TF2Button
          Left = 282
          Top = 164
          Width = 21
          Height = 21
          GlyphIndex = 8
          F2Control = edDest6
          Visible = False
        end
        object lblDest7: TLabel
          Left = 16
          Top = 196
          Caption = 'lblDest7'
          Visible = False
        end
        object edDest7: TDBEdit
          Left = 120
          Top = 192
          Width = 160
          Height = 21
          TabOrder = 6
          Visible = False
        end
        object btnDest7: TF2Button
          Left = 282
          Top = 192
          Width = 21
          Height = 21
          GlyphIndex = 8
          F2Control = edDest7
          Visible = False
        end
        object lblDest8: TLabel
          Left = 16
          Top = 224
          Caption = 'lblDest8'
          Visible = False
        end
        object edDest8: TDBEdit
          Left = 120
          Top = 220
          Width = 160
          Height = 21
          TabOrder = 7
          Visible = False
        end
        object btnDest8: TF2Button
          Left = 282
          Top = 220
          Width = 21
          Height = 21
          GlyphIndex = 8
          F2Control = edDest8
          Visible = False
        end
      end
    end
  end
  object Panel1: TPanel
    Left = 0
    Top = 256
    Width = 332
    Height = 40
    Align = alBottom
    object BBPrior: TBitBtn
      Left = 60
      Top = 8
      Width = 80
      Height = 25
      Caption = '上一步(&P)'
      Visible = False
    end
    object BBOK: TBitBtn
      Left = 148
      Top = 8
      Width = 80
      Height = 25
      Caption = '下一步(&N)'
      TabOrder = 0
      OnClick = BBOKClick
    end
    object BBCancel: TBitBtn
      Left = 236
      Top = 8
      Width = 80
      Height = 25
      Cancel = True
      Caption = '取消(&C)'
      ModalResult = 2
      TabOrder = 1
    end
  end
end
